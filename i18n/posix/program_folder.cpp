/*
 * Reads the /proc/self/exe link through the error_code overload, so a failure gives an empty path
 * instead of throwing.
 */
#include "i18n/program_folder.h"

#include <system_error>

namespace txrv::i18n {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
}

}  // namespace txrv::i18n
