#pragma once
// Makes a COM server DLL creatable by its ProgID in this process without registration:
// an activation context built from a manifest that names the DLL's class.
#include <windows.h>

#include <string>

struct ServerIdentity {
    CLSID clsid;
    GUID typeLibrary;
    WORD major, minor;
};

// The first creatable class and the type library id from the DLL's embedded type library.
bool ReadServerIdentity(const std::wstring& dllPath, ServerIdentity& identity);

// The manifest text for the DLL file name (XML-escaped here) and its class.
std::string ServerManifest(const std::wstring& dllFileName, const ServerIdentity& identity, const char* progId);

// Writes the manifest (beside the DLL, or in the temp folder when that is not writable),
// creates the activation context, activates it on the calling thread for good, and deletes
// the manifest. True when the context is active.
bool ActivateServer(const std::wstring& dllPath, const char* progId);
