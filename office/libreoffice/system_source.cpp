#include "office/system_source.h"

#include "office/libreoffice/libreoffice_source.h"

namespace txrv::office {

std::unique_ptr<ApplicationSource> MakeSystemSource() { return MakeLibreOfficeSource(); }

// Each office is a process with a pipe and profile of its own; past a few, they only share
// the same cores.
int SystemOfficeLimit() { return 16; }

// A run changes nothing of LibreOffice's for its own calls only.
void PutBackOfficeSettings() {}

}  // namespace txrv::office
