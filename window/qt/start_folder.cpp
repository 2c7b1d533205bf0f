/*
 * Connects the toolkit-free choice of the start folder to Qt: its dialogs ask the questions and
 * QSettings remembers the answer. StartFolder wraps both in a FolderChoice and leaves the order of
 * the steps to ChooseStartFolder.
 */
#include "window/qt/start_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include "platform/native_path.h"
#include "window/qt/error_box.h"
#include "window/qt/qt_text.h"
#include "window/status_text.h"

namespace txrv::window {

namespace fs = std::filesystem;

namespace {

const char* const kFolderKey = "workingDirectory";

// Paths cross to Qt as bytes in the file system's encoding, not as Windows-1250 like the window's
// texts, so ToQString must not be used for them.
QString ToQPath(const fs::path& path) { return QFile::decodeName(path.native().c_str()); }

fs::path FromQPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

StartFolderQuestions DialogQuestions() {
    StartFolderQuestions ask;
    ask.chooseFolder = [](const fs::path& startAt) -> std::optional<fs::path> {
        const QString folder = QFileDialog::getExistingDirectory(
            nullptr, ToQString(StartFolderDialogTitle()), ToQPath(startAt));
        // Qt returns an empty string when the dialog is cancelled.
        if (folder.isEmpty()) return std::nullopt;
        return FromQPath(folder);
    };
    ask.confirm = [](const std::string& question) {
        return QMessageBox::question(nullptr, QString::fromLatin1(kApplicationTitle),
                                     ToQString(question),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // Captures a copy of confirm: ask is a local, and a reference to it would dangle once the
    // questions are returned.
    ask.copyTemplates = [confirm = ask.confirm](const fs::path& dir,
                                                const std::vector<std::string>& missing) {
        return confirm(CopyTemplatesQuestion(dir, missing));
    };
    return ask;
}

FolderChoice SettingsFolderChoice(QSettings& settings, const fs::path& templates,
                                  const StartFolderQuestions& ask) {
    const RememberedFolder remembered{
        [&settings] { return FromQPath(settings.value(kFolderKey).toString()); },
        [&settings](const fs::path& folder) {
            settings.setValue(kFolderKey, ToQPath(folder));
            // Writes the setting out now instead of waiting for Qt's own later save.
            settings.sync();
        }};
    return {remembered, FromQPath(QDir::homePath()), templates, ask};
}

std::optional<fs::path> StartFolder(QSettings& settings, const fs::path& templates,
                                    const StartFolderQuestions& ask) {
    return ChooseStartFolder(SettingsFolderChoice(settings, templates, ask),
                             [](std::string_view message) { ShowErrorBox(nullptr, message); });
}

}  // namespace txrv::window
