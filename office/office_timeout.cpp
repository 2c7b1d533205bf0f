#include "office/office_timeout.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "i18n/tr.h"

namespace txrv::office {

std::chrono::seconds OfficeTimeout() {
    const char* text = std::getenv("TXRV_OFFICE_TIMEOUT");
    if (!text || !*text) return kDefaultOfficeTimeout;
    const std::string value = text;
    long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end != value.data() + value.size() || seconds < 1 ||
        seconds > 86400) {
        throw std::runtime_error(i18n::Tr(
            "TXRV_OFFICE_TIMEOUT must be a whole number of seconds from 1 to 86400, not \"{1}\"",
            value));
    }
    return std::chrono::seconds(seconds);
}

std::string OfficeTimeoutHelp() {
    return i18n::TrUtf8(
        "TXRV_OFFICE_TIMEOUT: how many seconds one call may wait for the office before it is "
        "given up, a whole number from 1 to 86400 (default: {1})",
        kDefaultOfficeTimeout.count());
}

}  // namespace txrv::office
