/*
 * Starts the Qt program: answers --version, sets up language and icon, reads the command line,
 * enters the working folder, then builds the window and runs the event loop. The folder is entered
 * before the window exists, because MainWindow's constructor already lists the firms. Exit code 2
 * stands for more than one DIR or a folder that cannot be entered; help, version and no chosen
 * folder give 0.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "firms/working_directory.h"
#include "i18n/catalogue.h"
#include "i18n/tr.h"
#include "office/office_timeout.h"
#include "office/system_source.h"
#include "platform/current_directory.h"
#include "platform/version.h"
#include "window/qt/app_icon.h"
#include "window/qt/main_window.h"
#include "window/qt/qt_text.h"
#include "window/qt/qt_translations.h"
#include "window/qt/start_folder.h"
#include "window/status_text.h"

namespace {

namespace fs = std::filesystem;

// The folder to work in: DIR when given, else the one StartFolder settles on.
std::optional<fs::path> WorkingFolder(const QStringList& arguments, QSettings& settings) {
    // encodeName gives the bytes the file system uses for names, so a DIR with accented letters
    // survives.
    if (!arguments.isEmpty()) return fs::path(QFile::encodeName(arguments.first()).toStdString());
    return txrv::window::StartFolder(settings, txrv::firms::OurTemplates(),
                                     txrv::window::DialogQuestions());
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so that it needs no display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "txrv " << txrv::kProgramVersion << '\n';
        return 0;
    }
    QApplication application(argc, argv);
    // Comes before the parser's texts are built, as TrUtf8 translates them at the call.
    txrv::i18n::UseUserLanguage();
    txrv::window::UseQtTranslations(application);
    QApplication::setApplicationName(QString::fromLatin1(txrv::window::kApplicationTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(txrv::kProgramVersion));
    QApplication::setWindowIcon(txrv::window::AppIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(
        txrv::i18n::TrUtf8(
            "The TXRV window: fills a firm's monthly statements (KPiR, PiR) from its ledger.\n"
            "Without DIR it works in the current directory when that holds a firm folder or a\n"
            "template, else in the folder chosen on the first start.") +
        "\n\n" + txrv::office::OfficeTimeoutHelp() + "\n" + txrv::office::OfficeIdleHelp()));
    // Our own help option: Qt's catalogue leaves its description untranslated.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QString::fromStdString(txrv::i18n::TrUtf8("Print this help message and exit")));
    parser.addOption(help);
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("DIR"),
        QString::fromStdString(txrv::i18n::TrUtf8("The working directory to work in.")),
        QStringLiteral("[DIR]"));
    // Ends the program itself on an unknown option or on a version option that got past the check
    // above, such as one followed by DIR.
    parser.process(application);
    if (parser.isSet(help)) {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "txrv: %s\n",
                     txrv::i18n::TrUtf8("one working directory at most").c_str());
        return 2;
    }

    // Where the window's folder is remembered: the first start's choice, and any made later
    // in the window.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "txrv", "txrv");
    const std::optional<fs::path> folder = WorkingFolder(parser.positionalArguments(), settings);
    if (!folder) return 0;  // no folder chosen: nothing to work in
    try {
        txrv::EnterWorkingDirectory(*folder);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "txrv: %s\n", qPrintable(txrv::window::ToQString(e.what())));
        return 2;
    }

    // The window keeps a reference to it, so it is declared first and destroyed after the window.
    const std::unique_ptr<txrv::office::ApplicationSource> source =
        txrv::office::MakeSystemSource();
    // Constructing it already runs the creation handler, StartEarly included, before the hook
    // below is set.
    txrv::window::MainWindow form(
        *source, txrv::window::SettingsFolderChoice(settings, txrv::firms::OurTemplates(),
                                                    txrv::window::DialogQuestions()));
    // Holds form by reference, so it may be called only while form lives. The false it returns
    // after a close tells the waiting office code that the window is gone.
    txrv::office::SetOfficeWaitHook(
        [&form](const std::string& waitingFor) { return form.Form().ShowOfficeWait(waitingFor); });
    form.show();
    return QApplication::exec();
}
