#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

// A fresh temporary folder made the process's current directory for one test.
class WorkDir {
  public:
    WorkDir() : previous_(std::filesystem::current_path()), path_(MakeFreshFolder()) {
        std::filesystem::current_path(path_);
    }
    ~WorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    // Writes a file (folders made as needed); the name is a UTF-8 path with "/".
    static void File(const std::string& name, const std::string& bytes = {}) {
        const std::filesystem::path p = PathOf(name);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static void Folder(const std::string& name) {
        std::filesystem::create_directories(PathOf(name));
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    // A name in UTF-8 as a path: the bytes themselves on Linux, UTF-16 on Windows.
    static std::filesystem::path PathOf(const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }

    // A folder of a name nobody took, made now (on every system the tests run on).
    static std::filesystem::path MakeFreshFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("txrv-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder)) return folder;
        }
        throw std::runtime_error("no fresh temporary folder");
    }

    std::filesystem::path previous_;
    std::filesystem::path path_;
};
