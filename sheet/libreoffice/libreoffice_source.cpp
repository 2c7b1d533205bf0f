#include "sheet/libreoffice/libreoffice_source.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "sheet/libreoffice/office_connection.h"
#include "sheet/libreoffice/office_process.h"
#include "sheet/libreoffice/uno_spreadsheet.h"

namespace txrv::sheet {
namespace {

// A first start creates the profile; on a loaded two-core machine that can take long.
constexpr auto kStartWait = std::chrono::seconds(90);
constexpr auto kHandOverWait = std::chrono::seconds(15);
constexpr auto kRetryEvery = std::chrono::milliseconds(250);

class LibreOfficeSource : public ApplicationSource {
  public:
    std::unique_ptr<Application> ObtainRunning() override {
        return MakeUnoApplication(ConnectOffice());
    }

    std::unique_ptr<Application> StartNew() override {
        pid_t pid = 0;
        try {
            pid = LaunchOffice(!DisplayAvailable());
        } catch (const std::runtime_error& e) {
            throw SpreadsheetError(e.what());
        }
        // The office is left running for the user; only our wait for it is bounded.
        auto deadline = std::chrono::steady_clock::now() + kStartWait;
        bool ended = false;
        for (;;) {
            try {
                return ObtainRunning();
            } catch (const SpreadsheetError&) {
                if (std::chrono::steady_clock::now() >= deadline) throw;
            }
            if (!ended && !OfficeProcessRuns(pid)) {
                // It may have handed its work to an office that another program started a
                // moment earlier with the same profile; give that one a little time.
                ended = true;
                deadline = std::min(deadline, std::chrono::steady_clock::now() + kHandOverWait);
            }
            std::this_thread::sleep_for(kRetryEvery);
        }
    }
};

}  // namespace

std::unique_ptr<ApplicationSource> MakeLibreOfficeSource() {
    return std::make_unique<LibreOfficeSource>();
}

}  // namespace txrv::sheet
