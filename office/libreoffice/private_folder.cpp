/*
 * Creates the folder if need be, then checks what really lies at that path, whether it was just
 * made or found there. The first check that fails throws, with the folder's name in the message.
 */
#include "office/libreoffice/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "i18n/tr.h"

namespace txrv::office {

void EnsurePrivateFolder(const std::filesystem::path& folder) {
    const std::string name = folder.string();
    const auto refuse = [&](const std::string& why) {
        throw std::runtime_error(
            i18n::Tr("The folder {1}, where TXRV keeps LibreOffice's "
                     "settings, {2}; it is not safe to use for the office. "
                     "Delete it, or name another folder in "
                     "TXRV_OFFICE_PROFILE",
                     name, why));
    };
    std::error_code ec;
    // An error here is not read: without its parent the mkdir below fails and reports it.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    if (mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error(
            i18n::Tr("Cannot create the folder {1}: {2}", name, i18n::SystemErrorText(errno)));
    }
    struct stat info {};
    // lstat looks at the link itself, where stat would report on the folder it points to.
    if (lstat(name.c_str(), &info) != 0) {
        throw std::runtime_error(
            i18n::Tr("Cannot examine the folder {1}: {2}", name, i18n::SystemErrorText(errno)));
    }
    if (S_ISLNK(info.st_mode)) refuse(i18n::Tr("is a link to another place on the disk"));
    if (!S_ISDIR(info.st_mode)) refuse(i18n::Tr("is not a folder"));
    if (info.st_uid != getuid()) refuse(i18n::Tr("belongs to another user"));
    // The mask takes in the setuid, setgid and sticky bits, so 02700 is refused just as 0755 is.
    if ((info.st_mode & 07777) != 0700) {
        refuse(i18n::Tr("can be opened by other users of this computer, not by you alone"));
    }
}

}  // namespace txrv::office
