#pragma once

// The system's clock as the user's time zone shows it.

#include <ctime>

namespace txrv {

// The moment in local time, as the system's time zone tells it.
std::tm LocalTime(std::time_t time);

}  // namespace txrv
