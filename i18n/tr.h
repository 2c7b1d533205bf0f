#pragma once

// What every text a user reads goes through. Source texts are UTF-8 in the code and are
// collected from calls of Tr, TrUtf8 and TrMark into po/. One rule for the encodings: Tr gives
// the program's own Windows-1250 texts (captions, messages carried by errors, cells), TrUtf8
// the texts txrv-cli writes straight to the terminal or CLI11 shows, which are UTF-8.

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::i18n {

// The pattern with {1}, {2}, … replaced by the values in that order; a translation may move
// them. A brace that starts no such placeholder stays as it is.
std::string Fill(std::string_view pattern, const std::vector<std::string_view>& values);

namespace detail {
inline std::string_view AsText(std::string_view text) { return text; }
inline std::string AsText(std::integral auto number) { return std::to_string(number); }
}  // namespace detail

// A source text in the user's language, as Windows-1250.
std::string Tr(const char* source);

// The same with values (Windows-1250 texts or whole numbers) put into its placeholders.
template <class... Values>
std::string Tr(const char* source, const Values&... values) {
    return Fill(Tr(source), {std::string_view(detail::AsText(values))...});
}

// A source text in the user's language, as UTF-8.
std::string TrUtf8(const char* source);

// The same with values (UTF-8 texts or whole numbers) put into its placeholders.
template <class... Values>
std::string TrUtf8(const char* source, const Values&... values) {
    return Fill(TrUtf8(source), {std::string_view(detail::AsText(values))...});
}

// The system's description of an error number (errno) in the user's language, as Windows-1250.
std::string SystemErrorText(int error);

// Marks a source text for the catalogue where it is kept (a table) and translated later.
constexpr const char* TrMark(const char* source) { return source; }

}  // namespace txrv::i18n
