#pragma once

// The system's error codes (GetLastError) onto the I/O error codes of io_error.h.

#include <windows.h>

namespace txrv {

// The codes the table names are the system's own numbers (2, 3, 4, 5); a sharing or lock
// violation is "File access denied" too and a full disk is "Disk full". Any other error gives
// kIoSystemErrorBase plus its number, so it never reads as one of the table's codes.
int IoCodeFromLastError(DWORD error);

// The same for GetLastError() now.
int IoCodeFromLastError();

}  // namespace txrv
