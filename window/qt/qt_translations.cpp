#include "window/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace txrv::window {

void UseQtTranslations(QCoreApplication& application) {
    // The application owns the translator. Without the system's translations (their package
    // not installed) Qt keeps its English, which is no error.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace txrv::window
