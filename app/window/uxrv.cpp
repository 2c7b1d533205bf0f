/*
 * Holds the state the window's handlers share. F points to the live window: TF's constructor sets
 * it and its destructor clears it.
 */
#include "app/window/uxrv.h"

#include "app/status_text.h"
#include "app/window/qt_text.h"
#include "app/window/tf.h"

namespace txrv::app {

TF* F = nullptr;
std::uint16_t StatementYear = 0;
std::string StatusText;
std::string EntityName;
std::string EntityNip;
std::string VersionText;

void ShowStatus(const std::string& message) {
    // Without a window the message is still kept in StatusText, from which ShowOfficeWait restores
    // the caption after a wait.
    if (F != nullptr) F->setWindowTitle(ToQString(StatusCaption(VersionText, message)));
    StatusText = message;
}

void ResetUnitGlobals() {
    StatementYear = 0;
    StatusText.clear();
    EntityName.clear();
    EntityNip.clear();
    VersionText.clear();
}

}  // namespace txrv::app
