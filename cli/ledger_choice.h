#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace txrv::cli {

// The ledger and year a command reads, as the user gave them (UTF-8).
struct LedgerChoice {
    std::string ledger;  // a path on disk, as the user typed it; with firm, a file of the firm
    std::string firm;    // a firm folder of the current directory, or empty
    int year = 0;        // 0: not given
};

// With a firm: the firm's preselected ledger unless `ledger` names one of its files, and
// the firm's statement year unless a year is given, as the window would take them; the
// ledger comes back as a path on disk. Without: both must be given. Throws with a
// message on a choice that cannot be made.
LedgerChoice ResolveLedgerChoice(LedgerChoice choice);

// Adds --ledger, --year and --firm, bound to the choice.
void AddLedgerChoiceOptions(CLI::App& command, LedgerChoice& choice);

}  // namespace txrv::cli
