#pragma once

// Folders that only this user may touch: the office profile (which holds macros and event
// bindings the office runs as us) and what we keep next to it.

#include <filesystem>

namespace txrv::office {

// Makes sure the folder exists and is private: its parents are created as usual, the folder
// itself with mode 0700; then it must be a real folder (not a link), ours and of mode 0700.
// Throws std::runtime_error naming the folder and what is wrong with it otherwise: a folder
// that someone else made or can write into may hold code that the office would run as us.
void EnsurePrivateFolder(const std::filesystem::path& folder);

}  // namespace txrv::office
