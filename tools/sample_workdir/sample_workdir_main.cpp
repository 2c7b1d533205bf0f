// txrv-sample-workdir DIR [--templates DIR] [--firms N]: fills DIR with sample firm
// folders (four, or N), ledgers, entity files and the two templates, and lists what it
// wrote.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/sample_workdir/sample_workdir.h"

int main(int argc, char** argv) {
    std::filesystem::path dir;
    // The macro must be a string literal, as it is joined to "/templates" while compiling; the
    // default is therefore fixed when the program is built.
    std::filesystem::path templates = TXRV_SOURCE_DIR "/templates";
    int firms = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--templates" && i + 1 < argc) {
            templates = argv[++i];
        } else if (arg == "--firms" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, and SampleFirms rejects 0, so such a
            // count ends with an error message and exit code 1 instead of the usage text.
            firms = std::atoi(argv[++i]);
        } else if (dir.empty() && !arg.starts_with("--")) {
            dir = arg;
        } else {
            // Also reached by a second folder or an option without its value; the empty dir then
            // brings up the usage text.
            dir.clear();
            break;
        }
    }
    if (dir.empty()) {
        std::cerr << "usage: txrv-sample-workdir DIR [--templates DIR] [--firms N]\n";
        return 2;
    }
    try {
        // The call returns before the loop starts, so nothing is listed unless every file was
        // written.
        for (const txrv::SampleFirm& firm : txrv::WriteSampleWorkDir(dir, templates, firms)) {
            std::cout << firm.Folder << "  year " << firm.StatementYear << "  NIP "
                      << firm.EntityNip << "  " << firm.EntityName << '\n';
            for (const txrv::SampleLedger& ledger : firm.Ledgers)
                std::cout << "    " << ledger.Name << "  " << ledger.Entries.size() << " records\n";
        }
        std::cout << "working directory: " << std::filesystem::absolute(dir).string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "txrv-sample-workdir: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
