#include <cstring>

#include "i18n/catalogue.h"

namespace txrv::i18n {

// The texts as the code writes them, until this build reads the .mo catalogue itself.
void UseUserLanguage() {}

const char* LookUp(const char* source) { return source; }

const char* LookUpSystemError(int error) { return std::strerror(error); }

}  // namespace txrv::i18n
