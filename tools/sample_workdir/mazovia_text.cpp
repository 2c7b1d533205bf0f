/*
 * Converts UTF-8 text to one-byte Mazovia text in a single pass: ASCII bytes are copied, and at
 * any other byte a letter of the table must start, or the conversion throws.
 */
#include "tools/sample_workdir/mazovia_text.h"

#include <stdexcept>

namespace txrv {
namespace {

struct Letter {
    std::string_view utf8;
    char mazovia;
};

constexpr Letter kLetters[] = {
    {"ą", '\x86'}, {"ć", '\x8D'}, {"ę", '\x91'}, {"ł", '\x92'}, {"ń", '\xA4'}, {"ó", '\xA2'},
    {"ś", '\x9E'}, {"ż", '\xA7'}, {"ź", '\xA6'}, {"Ą", '\x8F'}, {"Ć", '\x95'}, {"Ę", '\x90'},
    {"Ł", '\x9C'}, {"Ń", '\xA5'}, {"Ó", '\xA3'}, {"Ś", '\x98'}, {"Ż", '\xA1'}, {"Ź", '\xA0'},
};

}  // namespace

std::string ToMazovia(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            out.push_back(utf8[at++]);
            continue;
        }
        bool found = false;
        for (const Letter& letter : kLetters) {
            // substr stops at the end of the text, so a letter cut short there matches nothing and
            // ends in the exception. A match moves on by the letter's whole UTF-8 length: "łz" is
            // three bytes in and two out.
            if (utf8.substr(at, letter.utf8.size()) == letter.utf8) {
                out.push_back(letter.mazovia);
                at += letter.utf8.size();
                found = true;
                break;
            }
        }
        if (!found)
            throw std::invalid_argument("no Mazovia code for a character of: " + std::string(utf8));
    }
    return out;
}

}  // namespace txrv
