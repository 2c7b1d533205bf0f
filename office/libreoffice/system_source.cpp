#include "office/system_source.h"

#include "office/libreoffice/libreoffice_source.h"

namespace txrv::office {

std::unique_ptr<ApplicationSource> MakeSystemSource() { return MakeLibreOfficeSource(); }

}  // namespace txrv::office
