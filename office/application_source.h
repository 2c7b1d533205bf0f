#pragma once

#include <memory>

#include "office/spreadsheet.h"

namespace txrv::office {

// Where the statement run gets the spreadsheet application from.
class ApplicationSource {
  public:
    virtual ~ApplicationSource() = default;
    // The instance that is running already; throws SpreadsheetError when there is none.
    virtual std::unique_ptr<Application> ObtainRunning() = 0;
    // A newly started instance; throws SpreadsheetError when none can be started.
    virtual std::unique_ptr<Application> StartNew() = 0;
};

}  // namespace txrv::office
