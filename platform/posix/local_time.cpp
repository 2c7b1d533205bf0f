/*
 * Breaks a time into local calendar fields with localtime_r, which fills the caller's own struct.
 */
#include "platform/local_time.h"

namespace txrv {

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace txrv
