#pragma once

// The --month options of the commands: a month's number within the range each one takes.

#include <CLI/CLI.hpp>

namespace txrv::cli {

// Makes the option take a month from `first` (0 or 1) to 12: named MONTH in the help with its
// range, anything else refused with a message that says what to give. Returns the option.
CLI::Option* MonthFrom(int first, CLI::Option* option);

}  // namespace txrv::cli
