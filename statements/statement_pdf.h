#pragma once

// A statement's PDF for the client: written beside the statement after it was saved, and
// written over only when the PDF there was made from the same statement of the same firm.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace txrv::statements {

// The PDF's name beside a statement: the statement's name with ".pdf" for its extension.
std::string PdfName(const std::string& statementName);

// The subject a statement's PDF carries in its document info (Windows-1250): which statement
// of which firm it shows, so that a later fill knows the PDF for its own.
std::string PdfSubject(const std::string& statementName, const std::string& nip);

// Why the PDF of the statement may not be written under pdfName in the working directory, as a
// caption (Windows-1250); nullopt when it may: nothing is there yet, or an ordinary file with
// no other name whose subject is the one given.
std::optional<std::string> PdfFileRefusal(const std::string& statementName,
                                          const std::string& pdfName, const std::string& subject);

// The subject in a PDF's document info as UTF-8, read from the PDF's text; none when it holds
// none. Only the last maxBytes of the file are read, where the document info stands.
std::optional<std::string> PdfSubjectOf(const std::string& pdfText);
std::optional<std::string> PdfFileSubject(const std::filesystem::path& file,
                                          std::size_t maxBytes = std::size_t{1} << 20);

}  // namespace txrv::statements
