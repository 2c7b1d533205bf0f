/*
 * Settles the folder the window works in and finds the program's own templates. StartFolder keeps
 * the choice in QSettings and asks through the callbacks it is given, which DialogQuestions fills
 * with Qt dialogs; those need a running QApplication. Paths pass between Qt and std::filesystem
 * through one pair of converters that use Qt's file name encoding.
 */
#include "app/window/start_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <system_error>

#include "app/status_text.h"
#include "app/window/error_box.h"
#include "app/window/qt_text.h"
#include "app/working_directory.h"
#include "platform/native_path.h"

namespace txrv::app {

namespace fs = std::filesystem;

namespace {

// Changing this key makes the program lose sight of the folder stored under the old one.
const char* const kFolderKey = "workingDirectory";

QString ToQPath(const fs::path& path) { return QFile::decodeName(path.native().c_str()); }

fs::path FromQPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Errors while examining the path count as no folder instead of throwing.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

StartFolderQuestions DialogQuestions() {
    StartFolderQuestions ask;
    ask.chooseFolder = [](const fs::path& startAt) -> std::optional<fs::path> {
        const QString folder = QFileDialog::getExistingDirectory(
            nullptr, ToQString("Wybierz folder roboczy: z folderami firm i wzorcami zestawie\xF1"),
            ToQPath(startAt));
        if (folder.isEmpty()) return std::nullopt;
        return FromQPath(folder);
    };
    ask.copyTemplates = [](const fs::path& dir, const std::vector<std::string>& missing) {
        std::string names;
        // The separator goes before each name but the first, so two names read "A, B".
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        const QString text =
            ToQString("W folderze " + ProgramName(dir) + " nie ma wzorc\xF3w zestawie\xF1 (" +
                      names + ").\nSkopiowa\xE6 do niego wzorce programu?");
        // Anything but Yes declines the copy, dismissing the box included.
        return QMessageBox::question(nullptr, QString::fromLatin1(kApplicationTitle), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    return ask;
}

fs::path OurTemplates() {
    // Starts from the program's own location, not the current directory, so the result does not
    // depend on where it was launched. The application object must exist by now.
    const fs::path installed =
        FromQPath(QCoreApplication::applicationDirPath()) / TXRV_TEMPLATES_FROM_PROGRAM;
    if (IsFolder(installed)) return installed;
    // Returned without a check that it exists; a missing folder shows up only when the templates
    // are used.
    return TXRV_SOURCE_TEMPLATES;
}

std::optional<fs::path> StartFolder(QSettings& settings, const fs::path& templates,
                                    const StartFolderQuestions& ask) {
    // A start inside a working directory leaves the remembered folder as it was.
    if (IsWorkingDirectory()) return fs::current_path();
    // A key never written yields an empty string and so an empty path, which IsFolder turns down.
    const fs::path remembered = FromQPath(settings.value(kFolderKey).toString());
    if (IsFolder(remembered)) return remembered;

    const std::optional<fs::path> chosen = ask.chooseFolder(FromQPath(QDir::homePath()));
    if (!chosen || !IsFolder(*chosen)) return std::nullopt;
    settings.setValue(kFolderKey, ToQPath(*chosen));
    // Written out at once, so the choice is not left pending while the question box waits.
    settings.sync();
    const std::vector<std::string> missing = MissingTemplates(*chosen);
    if (!missing.empty() && ask.copyTemplates(*chosen, missing)) {
        // A failed copy ends this step only: the folder is already remembered and is returned all
        // the same.
        RunGuarded(nullptr, [&] { CopyTemplates(templates, *chosen, missing); });
    }
    return chosen;
}

}  // namespace txrv::app
