/*
 * Breaks a time down into local calendar fields with localtime_s, which fills the caller's struct.
 */
#include "platform/local_time.h"

namespace txrv {

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

}  // namespace txrv
