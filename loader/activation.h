#pragma once
// Makes a COM server DLL creatable by its ProgID in this process without registration:
// an activation context built from a manifest that names the DLL's class. Written on
// plain Win32 with no C++ library, so that the loader the program carries stays small.
#include <windows.h>

struct ServerIdentity {
    CLSID clsid;
    GUID typeLibrary;
    WORD major, minor;
};

// The first creatable class and the type library id from the DLL's embedded type library.
bool ReadServerIdentity(const wchar_t* dllPath, ServerIdentity& identity);

// Text in a buffer on the process heap.
class HeapText {
public:
    HeapText() = default;
    ~HeapText();
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
    bool Append(const char* text, size_t length);
    bool Append(const char* text) { return Append(text, lstrlenA(text)); }
    const char* Data() const { return data_ ? data_ : ""; }
    size_t Size() const { return size_; }

private:
    char* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool failed_ = false;
};

// The manifest for the DLL file name (UTF-16, XML-escaped here) and its class.
bool ServerManifest(const wchar_t* dllFileName, const ServerIdentity& identity, const char* progId, HeapText& out);

// Writes the manifest (beside the DLL, or in the temp folder when that is not writable),
// creates the activation context, activates it on the calling thread for good, and deletes
// the manifest. True when the context is active.
bool ActivateServer(const wchar_t* dllPath, const char* progId);
