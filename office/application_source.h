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
    // Gets the application ready in the background, without waiting for it (a window calls it
    // as it opens): a run that comes before it is ready waits for that start, and never starts
    // another. Does nothing where an application is quick to get.
    virtual void StartEarly() {}
};

}  // namespace txrv::office
