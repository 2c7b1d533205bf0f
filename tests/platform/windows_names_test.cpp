// What only Windows has: device names in every folder, and names on disk held as wide
// characters converted from the program's Windows-1250.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "ledger/reader.h"
#include "platform/directory_search.h"
#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/text_file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/reparse_tag.h"
#include "support/thrown_message.h"
#include "support/work_dir.h"

namespace txrv {
namespace {

using ::testing::ElementsAre;

template <typename Open>
void ExpectAccessDenied(Open open) {
    EXPECT_THROW_MSG(open(), IoError, "File access denied");
}

// A device is refused as a FIFO is elsewhere: never read, written or waited on.
TEST(WindowsNames, DevicesAreNeitherReadNorWritten) {
    WorkDir dir;
    const char* devices[] = {"NUL",  "nul.txt", "COM1", "com9.DFX", "CON",
                             "LPT1", "Aux.ini", "prn",  "conin$",   "NUL .xls"};
    for (const char* name : devices) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsDeviceName(NativePath(name)));
        EXPECT_EQ(TextFileReader::OpenQuietly(NativePath(name)), nullptr);
        ExpectAccessDenied([&] { TextFileReader reader(NativePath(name)); });
        ExpectAccessDenied([&] { ReadLedger(NativePath(name), [](LedgerRecord&, bool) {}); });
        ExpectAccessDenied([&] { WriteTextFile(NativePath(name), "x"); });
    }
    for (const char* name : {"COM0", "COM10.txt", "NULL", "CONSOLE", "LPT", "xNUL", "nul_"}) {
        EXPECT_FALSE(IsDeviceName(NativePath(name))) << name;
    }
}

// A name in Polish letters is written, listed, matched in another letter case and read back
// as the same Windows-1250 text, whatever the system's own code page.
TEST(WindowsNames, PolishNamesRoundTripThroughCodePage1250) {
    WorkDir dir;
    const std::string lodz = "\xA3\xF3\x64\x9F.TXT";   // "Łódź.TXT"
    const std::string lower = "\xB3\xF3\x64\x9F.txt";  // "łódź.txt"
    WriteTextFile(NativePath(lodz), "Za\xBF\xF3\xB3\xE6\r\n");
    EXPECT_EQ(NativePath(lodz).native(), std::wstring(L"\u0141\u00F3d\u017A.TXT"));
    const std::vector<DirectoryEntry> found = FindFiles("*.txt", kAttrAny);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, lodz);
    EXPECT_EQ(found[0].native, std::filesystem::path(L"\u0141\u00F3d\u017A.TXT"));
    EXPECT_TRUE(AnyFileMatches(lower));
    TextFileReader reader(NativePath(lower));
    EXPECT_EQ(reader.ReadLine(), "Za\xBF\xF3\xB3\xE6");
}

// A name the code page cannot hold shows with "?", and is still opened by its own spelling.
TEST(WindowsNames, NamesOutsideTheCodePageShowAlikeButOpenAsThemselves) {
    WorkDir dir;
    for (const wchar_t* name : {L"Firma\u03B124", L"Firma\u03B224"}) {
        std::filesystem::create_directory(name);
        WriteTextFile(std::filesystem::path(name) / L"A.DFX", "x");
    }
    std::vector<std::string> shown;
    for (const DirectoryEntry& entry : FindFiles("F*", kAttrDirectory)) {
        shown.push_back(entry.name);
        TextFileReader reader(entry.native / L"A.DFX");
        EXPECT_EQ(reader.ReadLine(), "x");
    }
    EXPECT_THAT(shown, ElementsAre("Firma?24", "Firma?24"));
}

TEST(WindowsNames, AttributesAreTheSystemsAndDotNamesAreHidden) {
    WorkDir dir;
    WorkDir::File("plain.txt", "abc");
    WorkDir::File(".dot.txt");
    WorkDir::File("ro.txt");
    SetFileAttributesW(L"ro.txt", FILE_ATTRIBUTE_READONLY);
    WorkDir::File("hidden.txt");
    SetFileAttributesW(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    WorkDir::Folder("sub");
    std::vector<std::string> files;
    for (const DirectoryEntry& e : FindFiles("*.*", kAttrArchive)) files.push_back(e.name);
    EXPECT_THAT(files, ::testing::UnorderedElementsAre("plain.txt", "ro.txt"));
    std::map<std::string, DirectoryEntry> all;
    for (DirectoryEntry& e : FindFiles("*.*", kAttrAny)) all[e.name] = std::move(e);
    EXPECT_EQ(all["plain.txt"].size, 3u);
    EXPECT_EQ(all["ro.txt"].attributes, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(all["hidden.txt"].attributes & kAttrHidden, kAttrHidden);
    EXPECT_EQ(all[".dot.txt"].attributes & kAttrHidden, kAttrHidden);
    EXPECT_EQ(all["sub"].attributes, kAttrDirectory);
    SetFileAttributesW(L"ro.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsNames, SystemErrorsMapOntoTheCodesDeliberately) {
    const std::pair<DWORD, int> cases[] = {
        {ERROR_FILE_NOT_FOUND, kIoFileNotFound},
        {ERROR_PATH_NOT_FOUND, kIoInvalidFilename},
        {ERROR_INVALID_NAME, kIoInvalidFilename},
        {ERROR_TOO_MANY_OPEN_FILES, kIoTooManyOpenFiles},
        {ERROR_ACCESS_DENIED, kIoAccessDenied},
        {ERROR_SHARING_VIOLATION, kIoAccessDenied},
        {ERROR_DISK_FULL, kIoDiskFull},
        {ERROR_HANDLE_DISK_FULL, kIoDiskFull},
        {ERROR_CRC, kIoSystemErrorBase + ERROR_CRC},
        {100, kIoSystemErrorBase + 100},  // never "Read beyond end of file" by accident
    };
    for (const auto& [error, code] : cases) EXPECT_EQ(IoCodeFromLastError(error), code) << error;
    EXPECT_EQ(IoErrorText(IoCodeFromLastError(ERROR_CRC)), "I/O error 1023");
}

// A file held open by the program that writes it is still read.
TEST(WindowsNames, ALedgerHeldOpenForWritingIsRead) {
    WorkDir dir;
    WorkDir::File("L.TXT", "line\r\n");
    const HANDLE writer =
        CreateFileW(L"L.TXT", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    TextFileReader reader(NativePath("L.TXT"));
    EXPECT_EQ(reader.ReadLine(), "line");
    reader.Close();
    CloseHandle(writer);
}

// Links and junctions lead elsewhere and are looked at as links; a cloud folder's placeholder
// (and any other reparse point) is the file itself, read and written as one.
TEST(WindowsNames, OnlySymbolicLinksAndJunctionsAreLinks) {
    const std::pair<DWORD, bool> cases[] = {
        {IO_REPARSE_TAG_SYMLINK, true},   {IO_REPARSE_TAG_MOUNT_POINT, true},
        {0x9000001A, false},  // a cloud file's placeholder
        {0x9000101A, false},  // the same of another sync provider
        {0x9000F01A, false},  {0x80000013, false},  // a deduplicated file
        {0, false},
    };
    for (const auto& [tag, link] : cases) EXPECT_EQ(IsLinkTag(tag), link) << std::hex << tag;
    WorkDir dir;
    WorkDir::File("plain.txt", "x");
    EXPECT_FALSE(IsLink(std::filesystem::path(L"plain.txt")));
    EXPECT_FALSE(IsLink(std::filesystem::path(L"none.txt")));
}

}  // namespace
}  // namespace txrv
