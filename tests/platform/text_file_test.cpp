/*
 * Pins down how text files are split into lines, opened and written, and which code and text each
 * failure gives. Tests put exact bytes or an odd kind of entry under a name in a fresh working
 * folder, then compare the lines, the bytes on disk or the error thrown. Opening comes in two
 * forms that refuse the same entries: the quiet one returns null, the constructor throws IoError.
 * Errors pass through two steps, errno to code and code to text, each with its own table here.
 */
#include "platform/text_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/io_error.h"
#include "support/thrown_message.h"
#include "support/work_dir.h"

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
    // A CR ends a line and takes an LF right after it along; any other LF is content, so
    // "one\n\rtwo" gives "one\n" and "two". Byte 0x1A ends the file wherever it stands. A line of
    // kMaxLineLength + 5 bytes loses the last 5, and the next read starts at "b"; one of exactly
    // kMaxLineLength stays whole.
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
        {"line beyond the cap is cut and its rest skipped",
         std::string(TextFileReader::kMaxLineLength + 5, 'a') + "\r\nb\r\n" +
             std::string(TextFileReader::kMaxLineLength, 'c') + "\r\n",
         {std::string(TextFileReader::kMaxLineLength, 'a'), "b",
          std::string(TextFileReader::kMaxLineLength, 'c')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir::File("T.TXT", c.bytes);
        TextFileReader reader("T.TXT");
        std::vector<std::string> lines;
        // AtEnd() must be true right after the last line end, or "one\r\ntwo\r\n" would give a
        // third, empty line.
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
    EXPECT_NE(TextFileReader::OpenQuietly("Firm/Podmiot1.TXT"), nullptr);
    // Folder and file are both spelled in another case, so the lookup has to ignore case even
    // where the file system does not.
    EXPECT_NE(TextFileReader::OpenQuietly("FIRM/podmiot1.txt"), nullptr);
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
    EXPECT_THROW_MSG(TextFileReader reader("Folder.TXT"), IoError, "File access denied");
}

// Kinds of entry that are not ordinary files; none may be read, nor block the open.
struct NotAFileCase {
    const char* title;
    void (*make)(const char* name);
};

// A plain open of a FIFO for reading waits for a writer, and /dev/zero never ends, so both must be
// refused by kind before any line is read.
const NotAFileCase kNotAFile[] = {
    {"folder", [](const char* name) { WorkDir::Folder(name); }},
#ifndef _WIN32
    {"FIFO", [](const char* name) { ASSERT_EQ(mkfifo(name, 0666), 0); }},
    {"link to a device",
     [](const char* name) { std::filesystem::create_symlink("/dev/zero", name); }},
#endif
};

TEST_F(TextFile, OnlyOrdinaryFilesAreReadAndNoneBlocks) {
    for (const auto& c : kNotAFile) {
        SCOPED_TRACE(c.title);
        WorkDir dir;
        c.make("T.TXT");
        EXPECT_EQ(TextFileReader::OpenQuietly("T.TXT"), nullptr);
        EXPECT_THROW_MSG(TextFileReader reader("T.TXT"), IoError, "File access denied");
    }
}

TEST_F(TextFile, HugeFileWithoutLineEndGivesOneCutLineInBoundedMemory) {
    // Sparse: 256 MB of zero bytes made at once, read in fixed blocks.
    WorkDir::File("BIG.TXT");
    std::filesystem::resize_file("BIG.TXT", 256u << 20);
    TextFileReader reader("BIG.TXT");
    const std::string line = reader.ReadLine();
    EXPECT_EQ(line.size(), TextFileReader::kMaxLineLength);
    // A string grows in steps and may hold room for more than its length; twice the cap leaves
    // space for that but not for the skipped bytes.
    EXPECT_LE(line.capacity(), 2 * TextFileReader::kMaxLineLength);
    EXPECT_TRUE(reader.AtEnd());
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
    // One entry means that no TXRV.INI was made beside txrv.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(TextFile, WriteIntoAFolderFailsWithAccessDenied) {
    WorkDir::Folder("TXRV.INI");
    EXPECT_THROW_MSG(WriteTextFile("TXRV.INI", "x"), IoError, "File access denied");
}

#ifndef _WIN32
TEST_F(TextFile, WriteRefusesALinkAndLeavesItsTarget) {
    WorkDir::File("victim.txt", "keep");
    std::filesystem::create_symlink("victim.txt", "TXRV.INI");
    EXPECT_THAT(testing::ThrownMessage<std::runtime_error>([] { WriteTextFile("TXRV.INI", "x"); }),
                ::testing::HasSubstr("TXRV.INI"));
    EXPECT_EQ(WorkDir::Read("victim.txt"), "keep");
}

TEST_F(TextFile, WriteToAFifoFailsWithoutWaiting) {
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader holds it open" : "no reader");
        WorkDir dir;
        ASSERT_EQ(mkfifo("TXRV.INI", 0666), 0);
        // Without a reader a plain open for writing waits; with one it succeeds, so the kind of
        // entry has to be checked as well. O_NONBLOCK lets this open return though nobody writes.
        const int fd = reader ? open("TXRV.INI", O_RDONLY | O_NONBLOCK) : -1;
        EXPECT_THROW_MSG(WriteTextFile("TXRV.INI", "x"), IoError, "File access denied");
        if (fd >= 0) close(fd);
    }
}
#endif

TEST(IoCodeFromErrno, SystemErrorsMapOntoTheCodesDeliberately) {
    // Errors without a code of their own are moved up by the base: EIO is 5, which unshifted would
    // read as "File access denied", and becomes 1005.
    const std::pair<int, int> cases[] = {
        {ENOENT, kIoFileNotFound},
        {ENOTDIR, kIoInvalidFilename},
        {EMFILE, kIoTooManyOpenFiles},
        {EACCES, kIoAccessDenied},
        {ENOSPC, kIoDiskFull},
        {EIO, kIoSystemErrorBase + EIO},
        {EFBIG, kIoSystemErrorBase + EFBIG},
    };
    for (const auto& [err, code] : cases) EXPECT_EQ(IoCodeFromErrno(err), code) << err;
    EXPECT_EQ(IoErrorText(IoCodeFromErrno(EIO)), "I/O error 1005");
}

TEST_F(TextFile, PathThroughAMissingFolderOrAFileIsAnInvalidFilename) {
    WorkDir::File("Plain.TXT", "x");
    // The system reports ENOENT for a missing folder just as for a missing file, so errno alone
    // cannot give the code for the first name; the second gives ENOTDIR.
    for (const char* name : {"Missing/Podmiot1.TXT", "Plain.TXT/Podmiot1.TXT"}) {
        try {
            TextFileReader reader(name);
            FAIL() << name;
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), kIoInvalidFilename) << name;
        }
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
