#pragma once

// What txrv-cli's exit status tells a script: the same for every command.

#include <stdexcept>

#include "i18n/tr.h"

namespace txrv::cli {

inline constexpr int kExitDone = 0;
// The run went through, but some statement was not saved, differs or could not be checked.
inline constexpr int kExitStatementsNotDone = 1;
// An error that stopped the command, a mistyped command line among them.
inline constexpr int kExitError = 2;

// Ends a command with kExitStatementsNotDone once each statement has had its line. The
// message, when not empty, is said last.
class StatementsNotDone : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The footer of every --help.
inline constexpr const char* kExitStatusHelp = i18n::TrMark(
    "Exit status: 0 done; 1 some statement was not saved, differs or could not be "
    "checked; 2 an error, or a mistyped command line.");

}  // namespace txrv::cli
