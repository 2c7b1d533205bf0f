#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

// A new folder of the test's own in the system's temporary folder: the prefix and six random
// letters, never one that was there before.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) name += static_cast<char>('a' + random() % 26);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        if (std::filesystem::create_directory(folder)) return folder;
    }
    throw std::runtime_error("no new temporary folder for " + prefix);
}
