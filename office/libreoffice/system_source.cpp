#include "office/system_source.h"

#include "office/libreoffice/libreoffice_source.h"

namespace txrv::office {

std::unique_ptr<ApplicationSource> MakeSystemSource() { return MakeLibreOfficeSource(); }

// A run changes nothing of LibreOffice's for its own calls only.
void PutBackOfficeSettings() {}

}  // namespace txrv::office
