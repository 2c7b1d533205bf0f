#pragma once

class QCoreApplication;

namespace txrv::window {

// Installs Qt's own translations for the user's language, when the system has them: the
// folder chooser's labels and buttons, the message boxes' Yes and No, the command line's
// --help. Call once, right after the application is made and before any of them shows.
void UseQtTranslations(QCoreApplication& application);

}  // namespace txrv::window
