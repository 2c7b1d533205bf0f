/*
 * Carries text, paths and error messages across to the office and back, with UTF-8 as the middle
 * step between Windows-1250 and UTF-16. Program text goes in through ToOffice and comes out
 * through FromOffice, which FileNameOfUrl and Describe also end in. Paths bypass Windows-1250:
 * their bytes are taken as UTF-8 both ways, so a name outside that code page survives the round
 * trip.
 */
#include "office/libreoffice/uno_text.h"

#include <com/sun/star/uno/Exception.hpp>
#include <cppuhelper/exc_hlp.hxx>
#include <osl/file.hxx>
#include <rtl/uri.hxx>

#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "platform/native_path.h"
#include "text/windows1250.h"

namespace txrv::office {

rtl::OUString ToOffice(std::string_view windows1250) {
    const std::string utf8 = Windows1250ToUtf8(windows1250);
    return rtl::OUString(utf8.data(), static_cast<sal_Int32>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

std::string FromOffice(const rtl::OUString& text) {
    const rtl::OString utf8 = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return Utf8ToWindows1250(std::string_view(utf8.getStr(), utf8.getLength()));
}

rtl::OUString FileUrlOf(const std::filesystem::path& path) {
    const std::string native = std::filesystem::absolute(path).string();
    rtl::OUString systemPath;
    // The error flags make a malformed name fail here; a lenient conversion could substitute
    // characters and name a different file. A byte E8 followed by a plain letter, for instance, is
    // not UTF-8 and ends in the throw below.
    const bool exact = rtl_convertStringToUString(
        &systemPath.pData, native.data(), static_cast<sal_Int32>(native.size()),
        RTL_TEXTENCODING_UTF8,
        RTL_TEXTTOUNICODE_FLAGS_UNDEFINED_ERROR | RTL_TEXTTOUNICODE_FLAGS_MBUNDEFINED_ERROR |
            RTL_TEXTTOUNICODE_FLAGS_INVALID_ERROR);
    rtl::OUString url;
    if (!exact ||
        osl::FileBase::getFileURLFromSystemPath(systemPath, url) != osl::FileBase::E_None) {
        throw SpreadsheetError(
            i18n::Tr("LibreOffice cannot open the file {1}: its name or "
                     "the name of a folder on its way holds a character "
                     "that is not valid; rename it",
                     ProgramName(path)));
    }
    return url;
}

std::filesystem::path PathOfUrl(const rtl::OUString& url) {
    rtl::OUString systemPath;
    if (url.isEmpty() ||
        osl::FileBase::getSystemPathFromFileURL(url, systemPath) != osl::FileBase::E_None) {
        return {};
    }
    const rtl::OString utf8 = rtl::OUStringToOString(systemPath, RTL_TEXTENCODING_UTF8);
    return std::filesystem::path(std::string(utf8.getStr(), utf8.getLength()));
}

std::string FileNameOfUrl(const rtl::OUString& url) {
    const sal_Int32 slash = url.lastIndexOf('/');
    const rtl::OUString encoded = slash < 0 ? url : url.copy(slash + 1);
    return FromOffice(rtl::Uri::decode(encoded, rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8));
}

std::string Describe(const com::sun::star::uno::Exception& error) {
    // Debian's office ends its messages with the place in its sources (" at ./sc/...:4735"),
    // which tells a bookkeeper nothing.
    rtl::OUString message = error.Message;
    const sal_Int32 at = message.lastIndexOf(" at ./");
    if (at >= 0)
        message = message.copy(0, at);
    else if (message.startsWith("at ./"))
        message.clear();
    if (!message.isEmpty()) return FromOffice(message);
    // Gives the type actually thrown, even where the caller caught it as the base Exception.
    return FromOffice(cppu::getCaughtException().getValueTypeName());
}

}  // namespace txrv::office
