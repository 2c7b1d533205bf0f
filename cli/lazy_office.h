#pragma once

#include <memory>
#include <string>

#include "office/application_source.h"
#include "office/spreadsheet.h"

namespace txrv::cli {

// The office, started or found on first use; a failure to get it is kept and told again
// for every later statement rather than tried anew.
class LazyOffice {
  public:
    office::Application& Get();

  private:
    std::unique_ptr<office::ApplicationSource> source_;
    std::unique_ptr<office::Application> app_;
    std::string failure_;
};

}  // namespace txrv::cli
