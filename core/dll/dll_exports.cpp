// The four exports of an in-process COM server, for core.dll.
#include <windows.h>

#include "dm_soft.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        com_server::SetModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* out) { return core::GetDmSoftClassObject(clsid, riid, out); }

STDAPI DllCanUnloadNow() { return com_server::CanUnloadNow(); }

// Per-user registration: needs no administrator rights.
STDAPI DllRegisterServer() { return com_server::RegisterForUser(core::DmSoftRegistration()); }

STDAPI DllUnregisterServer() { return com_server::UnregisterForUser(core::DmSoftRegistration()); }
