#include "office/libreoffice/save_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "platform/native_path.h"

namespace txrv::office {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& pattern, const fs::path& file, int error) {
    throw SpreadsheetError(
        i18n::Fill(pattern, {ProgramName(file.filename()), i18n::SystemErrorText(error)}));
}

// Copies everything from one descriptor to the other; false with errno set when a read or
// write fails.
bool CopyAll(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

}  // namespace

void GiveNameAFileOfItsOwn(const fs::path& file) {
    const fs::path temp = file.parent_path() / (".~txrv." + file.filename().string() + ".tmp");
    unlink(temp.c_str());  // a copy of an earlier run that was killed half-way
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink <= 1) return;
    const int from = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) Fail(i18n::Tr("cannot read {1}: {2}"), file, errno);
    const int to = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        info.st_mode & 07777);
    if (to < 0) {
        const int error = errno;
        close(from);
        Fail(i18n::Tr("cannot write beside {1}: {2}"), file, error);
    }
    const timespec times[2] = {info.st_atim, info.st_mtim};
    // The same modification time: the office takes another one for a change by someone else.
    bool done = CopyAll(from, to) && fchmod(to, info.st_mode & 07777) == 0 &&
                futimens(to, times) == 0 && fsync(to) == 0;
    int error = errno;
    close(from);
    if (close(to) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && rename(temp.c_str(), file.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        unlink(temp.c_str());
        Fail(i18n::Tr("cannot copy {1}: {2}"), file, error);
    }
}

void GiveNewFileTheUsersMode(const fs::path& file) {
    const mode_t mask = umask(022);
    umask(mask);
    chmod(file.c_str(), 0666 & ~mask);  // as the office made it, when this fails
}

SaveLeftovers::SaveLeftovers(fs::path folder) : folder_(std::move(folder)), before_(TempFiles()) {}

std::set<std::string> SaveLeftovers::TempFiles() const {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder_.empty() ? "." : folder_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("lu") || !name.ends_with(".tmp")) continue;
        struct stat info {};
        if (lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == getuid()) {
            names.insert(name);
        }
    }
    return names;
}

void SaveLeftovers::RemoveNew() const {
    for (const std::string& name : TempFiles()) {
        if (!before_.contains(name)) unlink((folder_ / name).c_str());
    }
}

}  // namespace txrv::office
