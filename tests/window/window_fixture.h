#pragma once

#include <memory>
#include <string>

#include "office/application_source.h"
#include "office/spreadsheet.h"
#include "support/work_dir.h"

namespace txrv::window {

// Go must not reach a spreadsheet in these tests: every attempt is counted and refused.
class RefusingSource : public office::ApplicationSource {
  public:
    int calls = 0;
    std::unique_ptr<office::Application> ObtainRunning() override {
        ++calls;
        throw office::SpreadsheetError("none");
    }
    std::unique_ptr<office::Application> StartNew() override { return ObtainRunning(); }
};

// Fills the current directory as a working directory with two firms, the templates and a
// Mazovia entity file, and a folder that is no firm.
inline void MakeTwoFirms() {
    WorkDir::File("KPiR-XRV.xls");
    WorkDir::File("PiR-wPM.xls");
    WorkDir::File("WELDAN20/INNY2010.DFX", std::string(2500, '\0'));
    WorkDir::File("WELDAN20/MALY2010.DFX", std::string(250, '\0'));
    // "Łódź" in Mazovia: Ł = 9C, ó = A2, ź = A6.
    WorkDir::File("WELDAN20/Podmiot1.TXT",
                  "NIP    =526-10-20-300\r\nPNa=Firma \x9C\xA2\x64\xA6 ABC\r\n");
    WorkDir::File("Alfa21/A.DFX", "x");
    WorkDir::File("Empty/Podmiot1.TXT", "x");
}

}  // namespace txrv::window
