#include "activation.h"

#include <oleauto.h>

#include <memory>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string GuidText(const GUID& guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return Utf8(text);
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

struct Releaser {
    void operator()(IUnknown* p) const { p->Release(); }
};

// Writes the whole text to a new file; false when it cannot.
bool WriteNewFile(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != text.size()) {
        DeleteFileW(path.c_str());
        return false;
    }
    return true;
}

// A manifest file name of this process and moment, so that copies never collide.
std::wstring ManifestName() {
    return L"tarnhold-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) +
           L".manifest";
}

}  // namespace

bool ReadServerIdentity(const std::wstring& dllPath, ServerIdentity& identity) {
    ITypeLib* rawLibrary = nullptr;
    if (FAILED(LoadTypeLibEx(dllPath.c_str(), REGKIND_NONE, &rawLibrary))) return false;
    std::unique_ptr<ITypeLib, Releaser> library(rawLibrary);
    TLIBATTR* libraryAttributes = nullptr;
    if (FAILED(library->GetLibAttr(&libraryAttributes))) return false;
    identity.typeLibrary = libraryAttributes->guid;
    identity.major = libraryAttributes->wMajorVerNum;
    identity.minor = libraryAttributes->wMinorVerNum;
    library->ReleaseTLibAttr(libraryAttributes);

    UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        TYPEKIND kind;
        if (FAILED(library->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS) continue;
        ITypeInfo* rawInfo = nullptr;
        if (FAILED(library->GetTypeInfo(i, &rawInfo))) continue;
        std::unique_ptr<ITypeInfo, Releaser> info(rawInfo);
        TYPEATTR* attributes = nullptr;
        if (FAILED(info->GetTypeAttr(&attributes))) continue;
        bool creatable = attributes->wTypeFlags & TYPEFLAG_FCANCREATE;
        identity.clsid = attributes->guid;
        info->ReleaseTypeAttr(attributes);
        if (creatable) return true;
    }
    return false;
}

std::string ServerManifest(const std::wstring& dllFileName, const ServerIdentity& identity, const char* progId) {
    std::string version = std::to_string(identity.major) + "." + std::to_string(identity.minor);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
           "  <assemblyIdentity type=\"win32\" name=\"Tarnhold.AutomationComponent\" version=\"1.0.0.0\"/>\r\n"
           "  <file name=\"" + XmlEscape(Utf8(dllFileName)) + "\">\r\n"
           "    <comClass clsid=\"" + GuidText(identity.clsid) + "\" progid=\"" + XmlEscape(progId) +
           "\" threadingModel=\"Apartment\" tlbid=\"" + GuidText(identity.typeLibrary) + "\"/>\r\n"
           "    <typelib tlbid=\"" + GuidText(identity.typeLibrary) + "\" version=\"" + version +
           "\" helpdir=\"\"/>\r\n"
           "  </file>\r\n"
           "</assembly>\r\n";
}

bool ActivateServer(const std::wstring& dllPath, const char* progId) {
    ServerIdentity identity;
    if (!ReadServerIdentity(dllPath, identity)) return false;
    std::wstring::size_type slash = dllPath.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    std::wstring folder = dllPath.substr(0, slash), fileName = dllPath.substr(slash + 1);
    std::string manifest = ServerManifest(fileName, identity, progId);

    // Beside the DLL works everywhere; the temp folder with the assembly directory set to
    // the DLL's folder works on Windows when the DLL's folder is read-only.
    std::wstring manifestPath = folder + L"\\" + ManifestName();
    if (!WriteNewFile(manifestPath, manifest)) {
        wchar_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        if (n == 0 || n > MAX_PATH) return false;
        manifestPath = std::wstring(temp, n) + ManifestName();
        if (!WriteNewFile(manifestPath, manifest)) return false;
    }

    ACTCTXW context{sizeof context};
    context.dwFlags = ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID;
    context.lpSource = manifestPath.c_str();
    context.lpAssemblyDirectory = folder.c_str();
    HANDLE handle = CreateActCtxW(&context);
    DeleteFileW(manifestPath.c_str());
    if (handle == INVALID_HANDLE_VALUE) return false;
    ULONG_PTR cookie = 0;
    // Left active for the life of the thread: every later creation by ProgID goes through it.
    if (!ActivateActCtx(handle, &cookie)) {
        ReleaseActCtx(handle);
        return false;
    }
    return true;
}
