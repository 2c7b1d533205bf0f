// A PDF is exported into a private folder beside its name and renamed over it: never seen
// half-written, and nothing planted beside it is written through.
#include "office/pdf_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "office/spreadsheet.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"

namespace txrv::office {
namespace {

namespace fs = std::filesystem;

class PdfFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder("txrv-pdf-");
        pdf_ = folder_ / "KPiR.pdf";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The names of the folder's entries.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
    fs::path pdf_;
};

TEST_F(PdfFileTest, TheExportGoesIntoAPrivateFolderBesideItThenOverTheName) {
    std::ofstream(pdf_) << "old";
    fs::path exportedTo;
    WritePdfFile(pdf_, [&](const fs::path& temporary) {
        exportedTo = temporary;
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(temporary.filename(), "KPiR.pdf");
        EXPECT_EQ(temporary.parent_path().parent_path(), folder_);
#ifndef _WIN32
        EXPECT_EQ(fs::status(temporary.parent_path()).permissions(), fs::perms::owner_all);
#endif
        std::ofstream(temporary) << "new";
    });
    EXPECT_EQ(Read(pdf_), "new");
    EXPECT_EQ(Entries(), std::set<std::string>{"KPiR.pdf"});
}

#ifndef _WIN32
// Links planted where a temporary file could be foreseen lead nowhere: the file they point
// at keeps its bytes and its mode.
TEST_F(PdfFileTest, ALinkPlantedBesideThePdfIsNeverFollowed) {
    const fs::path outside = MakeTempFolder("txrv-secret-");
    const fs::path secret = outside / "secret.txt";
    std::ofstream(secret) << "private";
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    // Planted the moment the export starts; the office then writes by name, as it does.
    WritePdfFile(pdf_, [&](const fs::path& temporary) {
        for (const char* planted : {".~txrv-KPiR.pdf", ".~txrv.KPiR.pdf.tmp"}) {
            std::error_code taken;
            fs::create_symlink(secret, folder_ / planted, taken);
        }
        std::ofstream(temporary) << "new";
    });
    EXPECT_EQ(Read(pdf_), "new");
    EXPECT_EQ(Read(secret), "private");
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(outside);
}
#endif

TEST_F(PdfFileTest, AFailedExportLeavesTheOldPdfWholeAndNoTemporary) {
    std::ofstream(pdf_) << "old";
    EXPECT_THROW_MSG(WritePdfFile(pdf_,
                                  [](const fs::path& temporary) {
                                      std::ofstream(temporary) << "half";
                                      throw SpreadsheetError("the export was refused");
                                  }),
                     SpreadsheetError, "the export was refused");
    EXPECT_EQ(Read(pdf_), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"KPiR.pdf"});
}

// A folder under the PDF's name: the rename fails however privileged the run.
TEST_F(PdfFileTest, ARenameThatFailsNamesTheFileAndRemovesTheTemporary) {
    fs::create_directories(pdf_ / "inside");
    const std::string message = testing::ThrownMessage<SpreadsheetError>([&] {
        WritePdfFile(pdf_, [](const fs::path& temporary) { std::ofstream(temporary) << "new"; });
    });
    EXPECT_THAT(message, ::testing::StartsWith("cannot write KPiR.pdf: "));
    EXPECT_GT(message.size(), std::string("cannot write KPiR.pdf: ").size());
    EXPECT_EQ(Entries(), std::set<std::string>{"KPiR.pdf"});
}

}  // namespace
}  // namespace txrv::office
