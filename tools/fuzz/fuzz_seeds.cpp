// txrv-fuzz-seeds DIR: writes the seed corpora of the fuzz targets into a folder of DIR each:
// ledger (small ledgers), entity (entity files), settings (settings files), lock (the office's
// lock files), pdf (the ends of statement PDFs), catalogue (made empty here: tools/fuzz.sh
// puts the built catalogue there).
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "tools/ledger_writer.h"
#include "tools/sample_workdir/sample_firms.h"

namespace {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string Records(const std::vector<txrv::LedgerEntry>& entries, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < entries.size() && i < count; ++i)
        bytes += txrv::EncodeRecord(entries[i]);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: txrv-fuzz-seeds DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        for (const char* target : {"ledger", "entity", "settings", "lock", "pdf", "catalogue"}) {
            std::filesystem::create_directories(dir / target);
        }
        const std::filesystem::path ledgers = dir / "ledger", entities = dir / "entity";

        using txrv::EntryOn;
        const std::vector<txrv::LedgerEntry> everyKind = {
            EntryOn("-17-I", "010124", 1000),   EntryOn("-07", "020124", 150.25L),
            EntryOn("-07", "150124", 20, true), EntryOn("-08", "310124", 12),
            EntryOn("-10", "290224", 300),      EntryOn("-12", "310324", 4000),
            EntryOn("-13", "010424", 45),       EntryOn("-14", "300424", 600),
            EntryOn("-0 -20", "050524", 100),   EntryOn("-0 -17", "050524", 100),
            EntryOn("-0 -8.5", "050624", 100),  EntryOn("-0 -5.5", "050724", 100),
            EntryOn("-0 -3", "050824", 100),    EntryOn("-0 -10", "050924", 100, true),
            EntryOn("19", "311224", 2500),      EntryOn("-17-I", "311224", 1200),
            EntryOn("-07", "020125", 99)};
        WriteBytes(ledgers / "every-kind.DFX", Records(everyKind, everyKind.size()));
        WriteBytes(ledgers / "one-record.DFX", Records(everyKind, 1));
        WriteBytes(ledgers / "partial-record.DFX", Records(everyKind, 1) + '\x07');
        std::string longCode = txrv::EncodeRecord(EntryOn("-07", "020324", 10));
        longCode[0] = static_cast<char>(200);
        WriteBytes(ledgers / "long-code.DFX", longCode + Records(everyKind, 2));
        // Amounts that are not finite: a NaN, an infinity, and an x87 unnormal (exponent
        // set, integer bit clear), each where a statement counts it.
        const long double nan = std::numeric_limits<long double>::quiet_NaN();
        const long double inf = std::numeric_limits<long double>::infinity();
        std::string unnormal = txrv::EncodeRecord(EntryOn("-0 -20", "050524", 1));
        unnormal[73 + 7] = 0;  // the top byte of the significand, with the integer bit
        WriteBytes(ledgers / "not-finite.DFX",
                   Records(everyKind, 3) + txrv::EncodeRecord(EntryOn("-07", "020324", nan)) +
                       txrv::EncodeRecord(EntryOn("-17-I", "010124", -inf)) + unnormal +
                       txrv::EncodeRecord(EntryOn("-0 -15", "050524", nan)));
        for (const txrv::SampleFirm& firm : txrv::SampleFirms()) {
            WriteBytes(ledgers / (firm.Folder + ".DFX"), Records(firm.Ledgers.front().Entries, 24));
            WriteBytes(entities / (firm.Folder + ".TXT"), firm.EntityFile);
        }
        WriteBytes(entities / "no-name.TXT", "NIP    =111-222-33-44\r\nMiasto =Opole");
        WriteBytes(entities / "keys-in-name.TXT", "PNa=Pol NIP Firma, \x86\x8D\r\n");
        WriteBytes(entities / "lf-and-ctrl-z.TXT", "Pol    =\x86\x8D\n\rNIP\r\n\x1APNa=x");
        WriteBytes(entities / "empty.TXT", "");
        WriteBytes(dir / "settings/firm.INI", "WELDAN20");
        WriteBytes(dir / "settings/lines.INI", "PiR-WELDAN20\r\nKPiR\r\x1Ax");
        // A first line longer than the longest line kept, within tools/fuzz.sh's 70000 bytes.
        WriteBytes(dir / "settings/long-line.INI", std::string(66000, 'W') + "\r\nKPiR");
        WriteBytes(dir / "lock/named.lock",
                   "Jan Kowalski,jan,biuro-pc,18.12.2026 09:15,file:///home/jan/.config/lo;\n");
        WriteBytes(dir / "lock/escaped.lock", "Biuro\\, Opole,\\;jan,,x;");
        WriteBytes(dir / "pdf/literal.pdf",
                   "1 0 obj << /Producer (x) /Subject (KPiR-WELDAN20.xls, NIP 526\\(1\\)\\051\\n)"
                   " >> endobj trailer << /Info 1 0 R >>\n%%EOF\n");
        WriteBytes(dir / "pdf/utf16.pdf",
                   "/Subject <FEFF004B0050 0069 0052 D83D DE00 0105>\n/Subject <FEFF 41");
    } catch (const std::exception& e) {
        std::cerr << "txrv-fuzz-seeds: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
