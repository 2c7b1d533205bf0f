// A PDF is written under a temporary name and renamed over its own: never seen half-written.
#include "office/pdf_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

    fs::path folder_;
    fs::path pdf_;
};

TEST_F(PdfFileTest, TheExportGoesToAHiddenPdfBesideItThenOverTheName) {
    std::ofstream(pdf_) << "old";
    std::ofstream(PdfTemporaryPath(pdf_)) << "left by a killed run";
    fs::path exportedTo;
    WritePdfFile(pdf_, [&](const fs::path& temporary) {
        exportedTo = temporary;
        EXPECT_FALSE(fs::exists(temporary));
        std::ofstream(temporary) << "new";
    });
    EXPECT_EQ(exportedTo.parent_path(), folder_);
    EXPECT_EQ(exportedTo.filename(), ".~txrv-KPiR.pdf");
    EXPECT_EQ(Read(pdf_), "new");
    EXPECT_FALSE(fs::exists(exportedTo));
}

TEST_F(PdfFileTest, AFailedExportLeavesTheOldPdfWholeAndNoTemporary) {
    std::ofstream(pdf_) << "old";
    EXPECT_THROW_MSG(WritePdfFile(pdf_,
                                  [](const fs::path& temporary) {
                                      std::ofstream(temporary) << "half";
                                      throw SpreadsheetError("the export was refused");
                                  }),
                     SpreadsheetError, "the export was refused");
    EXPECT_EQ(Read(pdf_), "old");
    EXPECT_FALSE(fs::exists(PdfTemporaryPath(pdf_)));
}

// A folder under the PDF's name: the rename fails however privileged the run.
TEST_F(PdfFileTest, ARenameThatFailsNamesTheFileAndRemovesTheTemporary) {
    fs::create_directories(pdf_ / "inside");
    const std::string message = testing::ThrownMessage<SpreadsheetError>([&] {
        WritePdfFile(pdf_, [](const fs::path& temporary) { std::ofstream(temporary) << "new"; });
    });
    EXPECT_THAT(message, ::testing::StartsWith("cannot write KPiR.pdf: "));
    EXPECT_GT(message.size(), std::string("cannot write KPiR.pdf: ").size());
    EXPECT_FALSE(fs::exists(PdfTemporaryPath(pdf_)));
}

}  // namespace
}  // namespace txrv::office
