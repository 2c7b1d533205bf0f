#include "office/libreoffice/save_in_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace txrv::office {

namespace fs = std::filesystem;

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
