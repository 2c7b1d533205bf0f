#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

// A fresh temporary folder made the process's current directory for one test.
class WorkDir {
  public:
    WorkDir() : previous_(std::filesystem::current_path()), path_(MakeTempFolder("txrv-test-")) {
        std::filesystem::current_path(path_);
    }
    ~WorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    // A UTF-8 name as a path: on Windows the string's bytes would each become a character.
    static std::filesystem::path Utf8(const std::string& name) {
        return std::filesystem::path(std::u8string(name.begin(), name.end()));
    }
    // Writes a file (folders made as needed); the name is a UTF-8 path with "/".
    static void File(const std::string& name, const std::string& bytes = {}) {
        const std::filesystem::path p = Utf8(name);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static void Folder(const std::string& name) { std::filesystem::create_directories(Utf8(name)); }
    static std::string Read(const std::string& name) {
        std::ifstream in(Utf8(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
