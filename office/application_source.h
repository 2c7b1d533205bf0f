#pragma once

#include <cstddef>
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
    // Between two runs, ends the instance this source uses when it did not answer, or when
    // its resident memory grew past `memoryLimit` bytes, so that the next StartNew starts a
    // fresh one; an instance that serves all programs at once (Excel) is left alone.
    virtual void EndIfUnfit(std::size_t memoryLimit) { (void)memoryLimit; }
};

}  // namespace txrv::office
