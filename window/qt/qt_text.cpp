/*
 * Converts texts between the program's Windows-1250 and Qt's QString, with UTF-8 as the step
 * between.
 */
#include "window/qt/qt_text.h"

#include "text/windows1250.h"

namespace txrv::window {

QString ToQString(std::string_view windows1250) {
    return QString::fromStdString(Windows1250ToUtf8(windows1250));
}

std::string FromQString(const QString& text) { return Utf8ToWindows1250(text.toStdString()); }

}  // namespace txrv::window
