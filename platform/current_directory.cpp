#include "platform/current_directory.h"

#include <filesystem>
#include <system_error>

#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv {

std::string CurrentDirectory() {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::current_path(ec);
    if (ec) throw IoError(IoCodeFromErrno(ec.value()));
    return ProgramName(path);
}

}  // namespace txrv
