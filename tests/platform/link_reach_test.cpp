// A client's folder must not make the program read files from outside it through symbolic
// links; links that stay inside keep working, and the folder itself may be a link.
#include "platform/link_reach.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "firms/firm_description.h"
#include "ledger/reader.h"
#include "support/thrown_message.h"
#include "support/work_dir.h"

namespace txrv {
namespace {

using firms::DescribeFirm;
using firms::FirmDescription;
using firms::PreselectedLedger;

namespace fs = std::filesystem;

constexpr const char* kEntity = "PNa=Firma Handlowa\r\n";

// A folder beside the working directory: outside it, reachable by "..".
class OutsideFolder {
  public:
    OutsideFolder() : path_(MakeTempFolder("txrv-outside-")) {}
    ~OutsideFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void Write(const fs::path& file, const std::string& bytes) { WorkDir::File(file.string(), bytes); }

// A firm's material, ready to be linked to: a ledger of one record and an entity file.
void MakeFirmFiles(const fs::path& folder) {
    Write(folder / "A.DFX", std::string(250, ' '));
    Write(folder / "Podmiot1.TXT", kEntity);
}

// Reads the firm as picking it does, then its preselected ledger as Go does.
void PickAndRead(const char* firm) {
    const FirmDescription described = DescribeFirm(firm);
    ASSERT_TRUE(described.ledgers && described.ledgers->selected);
    EXPECT_EQ(described.entity.name, "Firma Handlowa");
    int records = 0;
    ReadLedger(*PreselectedLedger(described), [&](LedgerRecord&, bool) { ++records; });
    EXPECT_EQ(records, 1);
}

#ifndef _WIN32  // wine makes no symbolic links
struct LinkCase {
    const char* name;
    // Makes firm folder F24 in the working directory, with a link somewhere; the outside
    // folder holds a firm's files in its folder "F24".
    std::function<void(const fs::path& outside)> make;
    bool leaves;  // a link leads a file out of the firm folder's real place
};

// The firm folder itself may be a link to anywhere, as the user made it; what lies in it may
// not lead out of where it really is.
TEST(LinksOfAFirm, ThoseLeadingOutOfTheFirmFolderAreNotRead) {
    const auto outsideRelative = [](const fs::path& outside) {
        // From WORK/F24: up to WORK, up to the temporary folder, then over.
        return fs::path("../..") / outside.filename();
    };
    const LinkCase cases[] = {
        {"folder, inside",
         [](const fs::path&) {
             MakeFirmFiles("store/REAL24");
             fs::create_directory_symlink("store/REAL24", "F24");
         },
         false},
        {"folder, outside",
         [](const fs::path& outside) { fs::create_directory_symlink(outside / "F24", "F24"); },
         false},
        {"folder, a chain out by ..",
         [](const fs::path& outside) {
             fs::create_directory_symlink(fs::path("..") / outside.filename() / "F24", "hop");
             fs::create_directory_symlink("hop", "F24");
         },
         false},
        {"folder outside, its files linked within it",
         [](const fs::path& outside) {
             MakeFirmFiles(outside / "F24/old");
             fs::remove(outside / "F24/A.DFX");
             fs::remove(outside / "F24/Podmiot1.TXT");
             fs::create_symlink("old/A.DFX", outside / "F24/A.DFX");
             fs::create_symlink(outside / "F24/old/Podmiot1.TXT", outside / "F24/Podmiot1.TXT");
             fs::create_directory_symlink(outside / "F24", "F24");
         },
         false},
        {"folder outside, its ledger linked out of it",
         [](const fs::path& outside) {
             MakeFirmFiles(outside / "OTHER");
             fs::remove(outside / "F24/A.DFX");
             fs::create_symlink("../OTHER/A.DFX", outside / "F24/A.DFX");
             fs::create_directory_symlink(outside / "F24", "F24");
         },
         true},
        {"folder outside, its entity file linked out of it",
         [](const fs::path& outside) {
             MakeFirmFiles(outside / "OTHER");
             fs::remove(outside / "F24/Podmiot1.TXT");
             fs::create_symlink(outside / "OTHER/Podmiot1.TXT", outside / "F24/Podmiot1.TXT");
             fs::create_directory_symlink(outside / "F24", "F24");
         },
         true},
        {"entity file, inside the firm folder",
         [](const fs::path&) {
             MakeFirmFiles("F24/old");
             Write("F24/A.DFX", std::string(250, ' '));
             fs::create_symlink("old/Podmiot1.TXT", "F24/Podmiot1.TXT");
         },
         false},
        {"entity file, another folder of the working directory",
         [](const fs::path&) {
             MakeFirmFiles("store");
             Write("F24/A.DFX", std::string(250, ' '));
             fs::create_symlink("../store/Podmiot1.TXT", "F24/Podmiot1.TXT");
         },
         true},
        {"entity file, outside by ..",
         [&](const fs::path& outside) {
             Write("F24/A.DFX", std::string(250, ' '));
             fs::create_symlink(outsideRelative(outside) / "F24/Podmiot1.TXT", "F24/Podmiot1.TXT");
         },
         true},
        {"ledger, inside through a path that leaves and comes back",
         [](const fs::path& outside) {
             MakeFirmFiles("F24/store");
             Write("F24/Podmiot1.TXT", kEntity);
             fs::create_symlink(outside / ".." / fs::current_path().filename() / "F24/store/A.DFX",
                                "F24/A.DFX");
         },
         false},
        {"ledger, a chain out",
         [](const fs::path& outside) {
             Write("F24/Podmiot1.TXT", kEntity);
             fs::create_directories("store");
             fs::create_symlink(outside / "F24/A.DFX", "store/B.DFX");
             fs::create_symlink("../store/B.DFX", "F24/A.DFX");
         },
         true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        OutsideFolder outside;
        MakeFirmFiles(outside.path() / "F24");
        c.make(outside.path());
        if (!c.leaves) {
            PickAndRead("F24");
            continue;
        }
        const std::string message =
            testing::ThrownMessage<LinkOutOfFolder>([] { DescribeFirm("F24"); });
        EXPECT_THAT(message, ::testing::HasSubstr("poza folder F24"));
        EXPECT_THAT(message, ::testing::Not(::testing::HasSubstr("Skopiuj")));
    }
}

TEST(LinksOfAFirm, ALedgerLinkedOutAfterThePickIsRefusedWhenOpened) {
    WorkDir dir;
    OutsideFolder outside;
    MakeFirmFiles(outside.path() / "F24");
    MakeFirmFiles("F24");
    const FirmDescription described = DescribeFirm("F24");
    fs::remove("F24/A.DFX");
    fs::create_symlink(outside.path() / "F24/A.DFX", "F24/A.DFX");
    EXPECT_THROW(ReadLedger("F24/A.DFX", [](LedgerRecord&, bool) {}), LinkOutOfFolder);
    // A path that names a place outside in so many words is the user's own choice.
    int records = 0;
    ReadLedger(outside.path() / "F24/A.DFX", [&](LedgerRecord&, bool) { ++records; });
    EXPECT_EQ(records, 1);
}

#endif

}  // namespace
}  // namespace txrv
