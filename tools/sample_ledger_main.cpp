// txrv-sample-ledger PATH [--year Y]: writes a sample ledger file for the year.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "tools/sample_ledger.h"

// The arguments are read in one pass, then the ledger is built and written; exit code 2 means
// wrong arguments and 1 a failure while building or writing.
int main(int argc, char** argv) {
    std::string path;
    long year = 2024;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--year" && i + 1 < argc) {
            char* end = nullptr;
            year = std::strtol(argv[++i], &end, 10);
            // An empty value fails here too: strtol reads nothing and returns 0, which is below 1.
            // The upper bound keeps the year within the 16 bits it is cast to below.
            if (*end != '\0' || year < 1 || year > 9999) {
                std::cerr << "txrv-sample-ledger: --year needs a year such as 2024\n";
                return 2;
            }
        } else if (path.empty() && !arg.starts_with("--")) {
            path = arg;
        } else {
            // A second path, an unknown option or a --year without a value ends up here; the
            // emptied path leads to the usage message.
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::cerr << "usage: txrv-sample-ledger PATH [--year Y]\n";
        return 2;
    }
    try {
        txrv::WriteLedger(path, txrv::SampleLedgerEntries(static_cast<std::uint16_t>(year)));
    } catch (const std::exception& e) {
        std::cerr << "txrv-sample-ledger: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
