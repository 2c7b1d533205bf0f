/*
 * Writes new contents out of sight and puts them in place of the target in one move at the end. A
 * NewFile makes a randomly named hidden folder next to the target and fills a file inside it
 * through Write or CopyOf; Commit then flushes, closes and moves that file over the target. Until
 * the move the target is left alone. If Commit is never reached, the destructors close the handle
 * and delete the folder with what it holds.
 */
#include "platform/new_file.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <system_error>

#include "platform/io_error.h"
#include "platform/ordinary_file.h"
#include "platform/win32/last_error.h"

namespace txrv {
namespace {

namespace fs = std::filesystem;

// The name of the file inside the private folder; the folder alone is unpredictable.
constexpr const wchar_t* kInside = L"new";

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

void WriteAll(HANDLE handle, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        // At most 1 MiB goes out per call, which always fits a DWORD: 2.5 MiB takes three calls
        // when each is written in full.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1 << 20));
        DWORD put = 0;
        if (!WriteFile(handle, data + done, want, &put, nullptr)) {
            throw IoError(IoCodeFromLastError());
        }
        done += put;
    }
}

}  // namespace

PrivateFolderBeside::PrivateFolderBeside(const fs::path& target) : target_(target) {
    std::random_device random;
    const std::wstring prefix(kOurTemporaryPrefix.begin(), kOurTemporaryPrefix.end());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = prefix + L"-";
        for (int i = 0; i < 12; ++i) name += static_cast<wchar_t>(L'a' + random() % 26);
        const fs::path folder = target.parent_path() / name;
        // Fails when anything, a link included, has that name already.
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
            folder_ = folder;
            return;
        }
        // Only a taken name is worth another draw; any other failure is reported at once instead
        // of being tried 100 times.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw IoError(IoCodeFromLastError());
    }
    throw IoError(kIoAccessDenied);
}

PrivateFolderBeside::~PrivateFolderBeside() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void PrivateFolderBeside::MoveOver(const fs::path& name) const {
    if (!MoveFileExW((folder_ / name).c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw IoError(IoCodeFromLastError());
    }
}

NewFile::NewFile(const fs::path& target) : folder_(target) {
    const HANDLE handle = CreateFileW((folder_.Path() / kInside).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw IoError(IoCodeFromLastError());
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    open_ = true;
}

NewFile::~NewFile() {
    // This body runs before folder_ is destroyed, so the file is closed when its folder is
    // removed; opened without sharing, it could not be deleted while open.
    if (open_) CloseHandle(HandleOf(handle_));
}

void NewFile::Write(std::string_view bytes) {
    WriteAll(HandleOf(handle_), bytes.data(), bytes.size());
}

void NewFile::CopyOf(int fd) {
    const HANDLE from = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    char buffer[1 << 16];
    while (const size_t got = ReadFromFile(fd, buffer, sizeof buffer)) {
        WriteAll(HandleOf(handle_), buffer, got);
    }
    // The source's times are set after the last write, since writing would change the modification
    // time again.
    FILETIME created{}, accessed{}, written{};
    if (!GetFileTime(from, &created, &accessed, &written) ||
        !SetFileTime(HandleOf(handle_), &created, &accessed, &written)) {
        throw IoError(IoCodeFromLastError());
    }
}

void NewFile::Commit() {
    const HANDLE handle = HandleOf(handle_);
    // Cleared first, so that the destructor does not close the handle a second time when a step
    // below throws.
    open_ = false;
    if (!FlushFileBuffers(handle)) {
        // Taken before CloseHandle, which may overwrite the last error.
        const int code = IoCodeFromLastError();
        CloseHandle(handle);
        throw IoError(code);
    }
    if (!CloseHandle(handle)) throw IoError(IoCodeFromLastError());
    // The move has to follow the close: the handle shares no delete access and would block the
    // rename.
    folder_.MoveOver(kInside);
}

bool GiveOurFileTheUsersMode(const fs::path&) { return false; }

}  // namespace txrv
