/*
 * Reads and changes the working directory with the error_code forms of current_path, so that each
 * function picks the exception it throws.
 */
#include "platform/current_directory.h"

#include <stdexcept>
#include <system_error>

#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv {

std::string CurrentDirectory() {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::current_path(ec);
    if (ec) throw IoError(IoCodeFromErrno(ec.value()));
    return ProgramName(path);
}

// The directory belongs to the whole process, so a change affects relative paths on every thread.
void EnterWorkingDirectory(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (!ec) return;
    throw std::runtime_error(i18n::Tr("Nie można pracować w folderze {1}: {2}", ProgramName(folder),
                                      IoErrorText(IoCodeFromErrno(ec.value()))));
}

}  // namespace txrv
