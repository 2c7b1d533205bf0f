// Which names a statement, an overview or a PDF may take in the working directory.
#include "statements/statement_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/work_dir.h"

namespace txrv::statements {
namespace {

namespace fs = std::filesystem;

// A name of that many bytes in all, ending in ".xls".
std::string NameOfBytes(std::size_t bytes) { return std::string(bytes - 4, 'K') + ".xls"; }

// The files another program keeps beside a document, and a name whose lock file would not
// fit, are refused in words; ordinary names, a file with a second name and the longest name
// whose lock file fits pass.
TEST(StatementFileRefusal, NamesOfFilesKeptBesideDocumentsAreRefused) {
    const ::WorkDir dir;
    ::WorkDir::File("backup.xls", "last month's statement");
    fs::create_hard_link("backup.xls", "KPiR-2024-Twin.xls");
    ::WorkDir::File(".~lock.KPiR-c7b.xls#", ",jan,host,18.12.2026 08:00,file:///home/jan;");
    const struct {
        std::string name;
        std::optional<std::string> says;  // nullopt: passes
    } cases[] = {
        {"KPiR-2024.xls", std::nullopt},
        {"PiR-2024-Weldan.ods", std::nullopt},
        {"KPiR-2024-Twin.xls", std::nullopt},
        {NameOfBytes(247), std::nullopt},
        {"a.lu.tmp.xls", std::nullopt},
        {".~lock.KPiR-c7b.xls#", "plik blokady dokumentu"},
        {".~LOCK.new.xls#", "plik blokady dokumentu"},
        {".~txrv-Ab12Cd", "plik tymczasowy TXRV"},
        {".~txrv.KPiR.xls.tmp", "plik tymczasowy TXRV"},
        {"lu29871x0ab.tmp", "plik tymczasowy arkusza"},
        {".hidden.xls", "pliku ukrytego"},
        {".xls", "pliku ukrytego"},
        {NameOfBytes(248), "za d\xB3uga"},
        {NameOfBytes(255), "za d\xB3uga"},
        {NameOfBytes(300), "za d\xB3uga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size() > 40 ? std::to_string(c.name.size()) + " bytes" : c.name);
        const std::optional<std::string> refusal = StatementFileRefusal(c.name);
        if (!c.says) {
            EXPECT_EQ(refusal, std::nullopt) << *refusal;
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_NE(refusal->find(*c.says), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find("nic nie zapisano"), std::string::npos) << *refusal;
        // The same names are refused for the PDF, by the one check.
        EXPECT_TRUE(FileEntryRefusal(c.name).has_value());
    }
    EXPECT_NE(StatementFileRefusal(NameOfBytes(248))->find("247"), std::string::npos);
}

}  // namespace
}  // namespace txrv::statements
