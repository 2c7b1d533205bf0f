// The stand-in as a local server: started by COM through LocalServer32, it gives the
// application object of one world to every caller until told StandInQuit (or for five
// minutes at most, so that a test run that died leaves nothing behind for long).
// With --warm-up it only starts wine's COM services and ends.

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>
#include <oleauto.h>

#include <string_view>

#include "tests/office/excel/stand_in.h"

using namespace txrv::office::testing;

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (argc > 1 && std::string_view(argv[1]) == "--warm-up") {
        // Only makes wine start its COM services, from a caller whose output nobody waits for.
        IUnknown* running = nullptr;
        if (SUCCEEDED(GetActiveObject(kStandInClsid, nullptr, &running)) && running) {
            running->Release();
        }
        return 0;
    }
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
