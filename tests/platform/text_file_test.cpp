#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/io_error.h"
#include "platform/work_dir.h"

namespace txrv {
namespace {

class TextFile : public ::testing::Test {
  protected:
    WorkDir dir_;
};

struct LinesCase {
    const char* title;
    std::string bytes;
    std::vector<std::string> lines;  // every line until AtEnd()
};

TEST_F(TextFile, LinesEndAtCarriageReturnAndCtrlZEndsTheFile) {
    const LinesCase cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR alone", "one\rtwo", {"one", "two"}},
        {"LF alone stays in the line", "one\ntwo", {"one\ntwo"}},
        {"LF CR", "one\n\rtwo", {"one\n", "two"}},
        {"blank line", "one\r\n\r\ntwo", {"one", "", "two"}},
        {"Ctrl-Z ends the file", "one\r\ntw\x1Ao\r\nthree", {"one", "tw"}},
        {"Ctrl-Z after a line end", "one\r\n\x1A", {"one"}},
        {"Windows-1250 bytes kept", "\xA3\xF3\x64\x9F\r\n", {"\xA3\xF3\x64\x9F"}},
        {"long line", std::string(10000, 'a') + "\r\nb", {std::string(10000, 'a'), "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir::File("T.TXT", c.bytes);
        TextFileReader reader("T.TXT");
        std::vector<std::string> lines;
        do {
            lines.push_back(reader.ReadLine());
        } while (!reader.AtEnd());
        EXPECT_EQ(lines, c.lines);
        reader.Close();
    }
}

TEST_F(TextFile, EmptyFileGivesOneEmptyLineAndReadingOnStaysEmpty) {
    WorkDir::File("E.TXT");
    TextFileReader reader("E.TXT");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST_F(TextFile, QuietOpenOnlyTells) {
    WorkDir::File("Firm/Podmiot1.TXT", "x");
    WorkDir::Folder("Folder.TXT");
    EXPECT_NE(TextFileReader::OpenQuietly("Firm\\Podmiot1.TXT"), nullptr);
    EXPECT_NE(TextFileReader::OpenQuietly("FIRM\\podmiot1.txt"), nullptr);
    EXPECT_EQ(TextFileReader::OpenQuietly("Missing.TXT"), nullptr);
    EXPECT_EQ(TextFileReader::OpenQuietly("Folder.TXT"), nullptr);
}

TEST_F(TextFile, CheckedOpenRaisesTheIoErrorText) {
    WorkDir::Folder("Folder.TXT");
    try {
        TextFileReader reader("Missing.TXT");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
        EXPECT_EQ(e.code(), kIoFileNotFound);
    }
    try {
        TextFileReader reader("Folder.TXT");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
}

TEST_F(TextFile, WriteCreatesOrEmptiesAndWritesExactBytes) {
    WriteTextFile("TXRV.INI", " WELDAN20");
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN20");
    WriteTextFile("TXRV.INI", "");
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), "");
}

TEST_F(TextFile, WriteReusesAFileSpelledInAnotherCase) {
    WorkDir::File("txrv.ini", "old text");
    WriteTextFile("TXRV.INI", "new");
    EXPECT_EQ(WorkDir::Read("txrv.ini"), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(TextFile, WriteIntoAFolderFailsWithAccessDenied) {
    WorkDir::Folder("TXRV.INI");
    try {
        WriteTextFile("TXRV.INI", "x");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
}

TEST(IoErrorText, Table) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(IoErrorText(code), text) << code;
}

}  // namespace
}  // namespace txrv
