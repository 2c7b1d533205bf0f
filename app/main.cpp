#include <QApplication>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/status_text.h"
#include "app/window/app_icon.h"
#include "app/window/tf.h"
#include "sheet/application_source.h"
#include "sheet/spreadsheet.h"
#ifdef TXRV_HAVE_LIBREOFFICE
#include "sheet/libreoffice/libreoffice_source.h"
#endif

namespace {

// A build without the LibreOffice connection: Go finds no spreadsheet application.
class NoApplicationSource : public txrv::sheet::ApplicationSource {
  public:
    std::unique_ptr<txrv::sheet::Application> ObtainRunning() override {
        throw txrv::sheet::SpreadsheetError("no spreadsheet application in this build");
    }
    std::unique_ptr<txrv::sheet::Application> StartNew() override { return ObtainRunning(); }
};

std::unique_ptr<txrv::sheet::ApplicationSource> MakeSource() {
#ifdef TXRV_HAVE_LIBREOFFICE
    return txrv::sheet::MakeLibreOfficeSource();
#else
    return std::make_unique<NoApplicationSource>();
#endif
}

}  // namespace

// The window takes no command line but --version; Qt's own options are all it reads.
int main(int argc, char** argv) {
    // Answered before Qt starts, so that it needs no display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "txrv " << txrv::app::kProgramVersion << '\n';
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(txrv::app::kApplicationTitle));
    QApplication::setWindowIcon(txrv::app::AppIcon());
    const std::unique_ptr<txrv::sheet::ApplicationSource> source = MakeSource();
    txrv::app::TF form(*source);
#ifdef TXRV_HAVE_LIBREOFFICE
    txrv::sheet::SetOfficeWaitHook(
        [&form](const std::string& waitingFor) { return form.ShowOfficeWait(waitingFor); });
#endif
    form.show();
    return QApplication::exec();
}
