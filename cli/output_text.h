#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace txrv::cli {

// A Windows-1250 text as a JSON string in UTF-8, quotes included.
std::string JsonString(std::string_view windows1250);

// A UTF-8 text as a JSON string, quotes included.
std::string JsonUtf8String(std::string_view utf8);

// A Windows-1250 text as UTF-8 for the terminal, with control characters written as
// \xNN so that a name cannot move the cursor or clear the screen.
std::string TerminalText(std::string_view windows1250);

// The same for a text that is UTF-8 already (a name on disk, a message made for output):
// control characters, C1 ones included, and bytes that are not UTF-8 written as \xNN.
// Every text txrv-cli prints for a reader goes through one of the two.
std::string TerminalUtf8(std::string_view utf8);

// The length of the UTF-8 character that starts at text[at]: 0 when none starts there
// (a stray byte, or a character cut off by the end).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// How many characters a UTF-8 text shows: its bytes that continue no character.
std::size_t Utf8Characters(std::string_view utf8);

// An amount rounded to the nearest double, as the shortest JSON number that reads back
// as that double; 0 for either zero, null when it is not finite.
std::string JsonNumber(long double amount);

// An amount with two decimals, as a bookkeeper reads it ("0.00", never "-0.00").
std::string Money(long double amount);

}  // namespace txrv::cli
