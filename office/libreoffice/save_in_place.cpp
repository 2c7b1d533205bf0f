#include "office/libreoffice/save_in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "platform/io_error.h"
#include "platform/new_file.h"

namespace txrv::office {

namespace fs = std::filesystem;

namespace {

// An ordinary file that we own: one we may remove.
bool OurOwnFile(const fs::path& file) {
    struct stat info {};
    return lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
}

}  // namespace

SaveLeftovers::SaveLeftovers(fs::path folder, fs::path lockFile)
    : folder_(std::move(folder)), before_(TempFiles()), lockFile_(std::move(lockFile)) {
    std::error_code ec;
    lockBefore_ =
        lockFile_.empty() || fs::symlink_status(lockFile_, ec).type() != fs::file_type::not_found;
}

std::set<std::string> SaveLeftovers::TempFiles() const {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder_.empty() ? "." : folder_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("lu") || !name.ends_with(".tmp")) continue;
        if (OurOwnFile(it->path())) names.insert(name);
    }
    return names;
}

void SaveLeftovers::RemoveNew() const {
    for (const std::string& name : TempFiles()) {
        if (!before_.contains(name)) unlink((folder_ / name).c_str());
    }
    if (!lockBefore_ && OurOwnFile(lockFile_)) unlink(lockFile_.c_str());
}

std::optional<std::string> SaveWriteFailure(const fs::path& fullPath, std::uintmax_t bytes,
                                            std::int32_t errorCode) {
    std::optional<int> code;
    try {
        ProbeWrite(fullPath, bytes);
    } catch (const IoError& e) {
        if (e.code() == kIoDiskFull || e.code() == kIoAccessDenied) code = e.code();
    }
    // The folder takes a file: an office that says no access means the file itself (held,
    // immutable), which its own words tell better. Room it may need more of than the probe.
    if (!code && IoCodeOfOfficeError(errorCode) == kIoDiskFull) code = kIoDiskFull;
    if (!code) return std::nullopt;
    return WriteFailureText(*code, fullPath.parent_path());
}

std::optional<int> IoCodeOfOfficeError(std::int32_t errorCode) {
    // The office's error code: its number in the low 8 bits, its class in the 5 above, its
    // area (0: input and output) above those.
    const auto code = static_cast<std::uint32_t>(errorCode) & 0x3FFFFFFFu;
    constexpr std::uint32_t kClassSpace = 9;
    constexpr std::uint32_t kClassAccess = 5;
    if (((code >> 13) & 0x1FFFu) != 0) return std::nullopt;
    switch ((code >> 8) & 31u) {
        case kClassSpace:
            return kIoDiskFull;
        case kClassAccess:
            return kIoAccessDenied;
        default:
            return std::nullopt;
    }
}

}  // namespace txrv::office
