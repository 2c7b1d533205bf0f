// The stand-in as a local server: started by COM through LocalServer32, it gives the
// application object of one world to every caller until told StandInQuit (or for five
// minutes at most, so that a test run that died leaves nothing behind for long).

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>
#include <oleauto.h>

#include "tests/excel/stand_in.h"

using namespace txrv::sheet::testing;

int main() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IDispatch* application = NewStandInApplication();
    IClassFactory* factory = NewStandInFactory(application);
    application->Release();  // the factory holds it
    DWORD classCookie = 0;
    CoRegisterClassObject(kStandInClsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                          &classCookie);
    const ULONGLONG end = GetTickCount64() + 5 * 60 * 1000;
    while (GetTickCount64() < end && !StandInQuitting()) Sleep(50);
    CoRevokeClassObject(classCookie);
    factory->Release();
    CoUninitialize();
    return 0;
}
