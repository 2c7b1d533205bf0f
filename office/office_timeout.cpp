#include "office/office_timeout.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "i18n/tr.h"

namespace txrv::office {
namespace {

// A number of seconds from the environment variable, from 1 to 86400; `fallback` when unset.
std::chrono::seconds SecondsSetting(const char* variable, long fallback) {
    const char* text = std::getenv(variable);
    if (!text || !*text) return std::chrono::seconds(fallback);
    const std::string value = text;
    long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end != value.data() + value.size() || seconds < 1 ||
        seconds > 86400) {
        throw std::runtime_error(
            i18n::Tr("{1} must be a whole number of seconds from 1 to 86400, not \"{2}\"",
                     std::string(variable), value));
    }
    return std::chrono::seconds(seconds);
}

}  // namespace

std::chrono::seconds OfficeTimeout() { return SecondsSetting("TXRV_OFFICE_TIMEOUT", 30); }

std::chrono::seconds OfficeIdleLimit() { return SecondsSetting("TXRV_OFFICE_IDLE", 300); }

}  // namespace txrv::office
