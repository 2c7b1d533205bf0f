#pragma once

// The seam between the programs and the message catalogue: which build links which lookup
// is the build's choice (glibc's gettext on Linux; a reader of the same .mo files elsewhere).

namespace txrv::i18n {

// Takes the user's language from the environment (LC_ALL, LC_MESSAGES, LANG) for the
// messages only: numbers and file names keep their own rules. Each program calls it once
// at its start.
void UseUserLanguage();

// The translation of a source text (UTF-8, as the code writes it) into the user's language,
// in UTF-8; the source text itself when the catalogue has none. The text stays valid for
// the life of the program.
const char* LookUp(const char* source);

// Whether the system's own settings, where the environment names no locale, write figures the
// Polish way: the user's regional format on Windows; never on Linux, whose default is C.
bool SystemFiguresArePolish();

// The system's description of an error number (errno) in the user's language, in UTF-8.
const char* LookUpSystemError(int error);

}  // namespace txrv::i18n
