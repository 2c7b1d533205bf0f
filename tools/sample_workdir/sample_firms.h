#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ledger_writer.h"

namespace txrv {

// One ledger file of a sample firm.
struct SampleLedger {
    // The file name in the firm's folder (ends in ".DFX").
    std::string Name;
    // The records in file order; an empty list makes an empty file.
    std::vector<LedgerEntry> Entries;
};

// One firm folder of the sample working directory.
struct SampleFirm {
    // The folder's name, a name and a two-digit year as bookkeepers write it.
    std::string Folder;
    // The year the folder's digits give (2000 + the digits).
    std::uint16_t StatementYear = 0;
    // The firm's name (UTF-8) and tax number as the entity file gives them.
    std::string EntityName;
    std::string EntityNip;
    // The bytes of its "Podmiot1.TXT": Mazovia code page, CR LF line ends.
    std::string EntityFile;
    // Its ledger files, the largest first.
    std::vector<SampleLedger> Ledgers;
};

// The firms of the sample working directory: the same bytes on every call.
// A tax-book trading firm with wages and "-14" costs, a lump-sum firm (with one
// empty extra ledger), a tax-book workshop without wages whose "-14" costs move
// two columns, and a large trading firm.
std::vector<SampleFirm> SampleFirms();

// The most firms SampleFirms(count) makes.
inline constexpr int kMostSampleFirms = 4 * 26 * 26;

// `count` firms (1 to kMostSampleFirms) for trying many at once: the firms above again
// and again, each copy with two letters of its own before the folder's year digits and
// in front of the firm's name, so that no two share a folder or a statement name. The first
// four are those of SampleFirms().
std::vector<SampleFirm> SampleFirms(int count);

}  // namespace txrv
