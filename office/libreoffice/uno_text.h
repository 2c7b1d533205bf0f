#pragma once

// The edge between the program's Windows-1250 texts and the office's UTF-16 strings.

#include <filesystem>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

namespace com::sun::star::uno {
class Exception;
}

namespace txrv::office {

// Windows-1250 bytes to an office string.
rtl::OUString ToOffice(std::string_view windows1250);

// An office string to Windows-1250 bytes (characters the code page lacks become '?').
std::string FromOffice(const rtl::OUString& text);

// The file URL of a path on disk (made absolute). Throws SpreadsheetError when the path is
// not valid UTF-8: the office cannot name such a file.
rtl::OUString FileUrlOf(const std::filesystem::path& path);

// The path on disk of a file URL; empty when the URL is not a file URL.
std::filesystem::path PathOfUrl(const rtl::OUString& url);

// The file name of a file URL, decoded, in Windows-1250.
std::string FileNameOfUrl(const rtl::OUString& url);

// The description of a UNO exception: its message without the source location, or its
// type when nothing else is left. Call it inside the catch block.
std::string Describe(const com::sun::star::uno::Exception& error);

}  // namespace txrv::office
