/*
 * Reads the two office time limits from the environment and words their help texts. Both limits go
 * through SecondsSetting, which reads its variable anew on each call, so a bad value throws when
 * that limit is asked for. The help texts show the built-in default, not the current setting.
 */
#include "office/office_timeout.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "i18n/tr.h"

namespace txrv::office {
namespace {

// A number of seconds from the environment variable, from 1 to 86400; `fallback` when unset.
std::chrono::seconds SecondsSetting(const char* variable, std::chrono::seconds fallback) {
    const char* text = std::getenv(variable);
    // A variable set to an empty text counts as unset.
    if (!text || !*text) return fallback;
    const std::string value = text;
    long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // from_chars stops at the first character it can't use, so the end check turns down "30s"; a
    // number too big for a long comes back as an error.
    if (error != std::errc() || end != value.data() + value.size() || seconds < 1 ||
        seconds > 86400) {
        throw std::runtime_error(
            i18n::Tr("{1} must be a whole number of seconds from 1 to 86400, not \"{2}\"",
                     std::string(variable), value));
    }
    return std::chrono::seconds(seconds);
}

}  // namespace

std::chrono::seconds OfficeTimeout() {
    return SecondsSetting("TXRV_OFFICE_TIMEOUT", kDefaultOfficeTimeout);
}

std::chrono::seconds OfficeIdleLimit() {
    return SecondsSetting("TXRV_OFFICE_IDLE", kDefaultOfficeIdle);
}

std::string OfficeTimeoutHelp() {
    return i18n::TrUtf8(
        "TXRV_OFFICE_TIMEOUT: how many seconds one call may wait for the office before it is "
        "given up, a whole number from 1 to 86400 (default: {1})",
        kDefaultOfficeTimeout.count());
}

std::string OfficeIdleHelp() {
    return i18n::TrUtf8(
        "TXRV_OFFICE_IDLE: after how many seconds unused an office that txrv-cli or txrv started "
        "ends by itself, a whole number from 1 to 86400 (default: {1})",
        kDefaultOfficeIdle.count());
}

}  // namespace txrv::office
