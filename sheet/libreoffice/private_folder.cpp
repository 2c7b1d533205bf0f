/*
 * Makes a folder that only the current user can enter, or throws with the reason why it cannot be
 * had.
 */
#include "sheet/libreoffice/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace txrv::sheet {

void EnsurePrivateFolder(const std::filesystem::path& folder) {
    const std::string name = folder.string();
    const auto refuse = [&](const std::string& why) {
        throw std::runtime_error("The folder " + name + " " + why +
                                 "; it is not safe to use for the office. Remove it, or name "
                                 "another folder in TXRV_OFFICE_PROFILE");
    };
    std::error_code ec;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    // A folder already there is no failure yet: the checks below hold it to the same rules as a
    // new one.
    if (mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("Cannot create the folder " + name + ": " + std::strerror(errno));
    }
    struct stat info {};
    // lstat describes a link itself; stat would follow it, and the link check below could never
    // refuse.
    if (lstat(name.c_str(), &info) != 0) {
        throw std::runtime_error("Cannot examine the folder " + name + ": " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) refuse("is a symbolic link");
    if (!S_ISDIR(info.st_mode)) refuse("is not a folder");
    if (info.st_uid != getuid()) refuse("belongs to another user");
    // 07777 takes in the special bits too: 01700 is refused just as 0755 is.
    if ((info.st_mode & 07777) != 0700) refuse("can be used by other users (its mode is not 0700)");
}

}  // namespace txrv::sheet
