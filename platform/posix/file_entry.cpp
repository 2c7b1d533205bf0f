/*
 * Treats no name as a device and takes hard-link counts from the standard library.
 */
#include "platform/file_entry.h"

namespace txrv {

bool IsDeviceName(const std::filesystem::path&) { return false; }

std::uintmax_t HardLinkCount(const std::filesystem::path& file, std::error_code& error) {
    return std::filesystem::hard_link_count(file, error);
}

}  // namespace txrv
