/*
 * Puts a text in place of a file: finds the name's real letter case, checks what lies there, then
 * writes a NewFile and commits it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/new_file.h"
#include "platform/text_file.h"

namespace txrv {

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path resolved = ResolveCase(file);
    struct stat st {};
    // lstat sees the link itself; stat would report the file behind it, and the check for links
    // would never match.
    if (lstat(resolved.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            throw std::runtime_error(
                i18n::Tr("{1} to dowiązanie (skrót) do innego pliku; nie "
                         "zapisuję przez nie",
                         ProgramName(resolved)));
        }
        if (!S_ISREG(st.st_mode)) throw IoError(kIoAccessDenied);
    } else if (errno != ENOENT) {
        // Only a missing name may go on, as a new file.
        throw IoError::FromErrno(resolved);
    }
    NewFile written(resolved);
    written.Write(text);
    written.Commit();
}

}  // namespace txrv
