/*
 * Works out who holds a document from the lock file lying beside it. LockFileOf builds the path
 * that both queries use. LockFileNotPlain looks only at the kind of file and opens nothing, while
 * LockFileOwner reads the start of a regular file, splits it with Fields and joins the first three
 * fields into one text.
 */
#include "office/libreoffice/lock_file_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "i18n/tr.h"
#include "text/windows1250.h"

namespace txrv::office {
namespace {

// The comma-separated fields of the lock file's one line: the user's name as set in the
// office, the system user, the machine, the time, the user's folder; ',' and ';' inside a
// field are escaped with '\'.
std::vector<std::string> Fields(const std::string& text) {
    // Starts with one empty field, so empty text still gives a field. For example, "Doe\,
    // J,jd,pc1;" gives "Doe, J", "jd" and "pc1".
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash that ends the text has nothing to escape and is kept as an ordinary
        // character.
        if (c == '\\' && i + 1 < text.size()) {
            // An escape never carries a line end into a field: the line ends there.
            const char escaped = text[++i];
            if (escaped == '\n' || escaped == '\r') break;
            fields.back() += escaped;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == ';' || c == '\n' || c == '\r') {
            break;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

std::filesystem::path LockFileOf(const std::filesystem::path& document) {
    return document.parent_path() / (".~lock." + document.filename().string() + "#");
}

std::optional<std::string> LockFileNotPlain(const std::filesystem::path& document) {
    struct stat info {};
    // lstat describes a link itself and not its target, which is what lets the link case below be
    // reached.
    if (lstat(LockFileOf(document).c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (S_ISFIFO(info.st_mode)) return i18n::Tr("a FIFO (a channel between programs)");
    if (S_ISLNK(info.st_mode)) return i18n::Tr("a link to another place on the disk");
    if (S_ISDIR(info.st_mode)) return i18n::Tr("a folder");
    if (S_ISSOCK(info.st_mode)) return i18n::Tr("a socket (a channel between programs)");
    return i18n::Tr("a device");
}

std::optional<std::string> LockFileOwner(const std::filesystem::path& document) {
    constexpr size_t kMostBytes = 4096;
    const std::filesystem::path lock = LockFileOf(document);
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, and O_NOFOLLOW makes it fail
    // on a link.
    const int fd = open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    struct stat info {};
    // The check is made on the opened descriptor, so it concerns the very file that is read.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.resize(kMostBytes);
        const ssize_t got = read(fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    close(fd);
    std::vector<std::string> fields = Fields(text);
    // Makes the three indexes below valid for a short line, and drops the time and the folder from
    // a full one.
    fields.resize(3);
    const std::string& name = fields[0];
    std::string where = fields[1];
    // User "jd" and machine "pc1" give "jd@pc1"; without a user it is just "pc1".
    if (!fields[2].empty()) where += (where.empty() ? "" : "@") + fields[2];
    if (name.empty() && where.empty()) return std::nullopt;
    const std::string owner = name.empty()    ? where
                              : where.empty() ? name
                                              : name + " (" + where + ")";
    return Utf8ToWindows1250(owner);
}

}  // namespace txrv::office
