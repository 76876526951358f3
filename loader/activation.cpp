#include "activation.h"

#include <oleauto.h>

namespace {

template <typename T>
struct ComRelease {
    T* p = nullptr;
    ~ComRelease() { if (p) p->Release(); }
};

bool AppendUtf8(HeapText& out, const wchar_t* text, int length) {
    if (length == 0) return true;
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size));
    if (!buffer) return false;
    WideCharToMultiByte(CP_UTF8, 0, text, length, buffer, size, nullptr, nullptr);
    bool ok = out.Append(buffer, size);
    HeapFree(GetProcessHeap(), 0, buffer);
    return ok;
}

bool AppendEscaped(HeapText& out, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            case '\'': entity = "&apos;"; break;
        }
        if (!(entity ? out.Append(entity) : out.Append(text + i, 1))) return false;
    }
    return true;
}

bool AppendGuid(HeapText& out, const GUID& guid) {
    wchar_t text[40];
    int n = StringFromGUID2(guid, text, 40);
    return n > 0 && AppendUtf8(out, text, n - 1);
}

bool AppendNumber(HeapText& out, unsigned value) {
    char digits[12];
    int n = 0;
    do digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) && n < 11);
    return out.Append(digits + sizeof digits - n, n);
}

// The file name part of a path (after the last slash), and the length of its folder.
const wchar_t* FileNameOf(const wchar_t* path, int& folderLength) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    folderLength = static_cast<int>(name - path) - 1;
    return name;
}

// A heap copy of `length` characters of `text`, followed by `suffix`.
wchar_t* JoinW(const wchar_t* text, int length, const wchar_t* suffix) {
    int suffixLength = lstrlenW(suffix);
    auto* out = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (length + suffixLength + 1) * sizeof(wchar_t)));
    if (!out) return nullptr;
    CopyMemory(out, text, length * sizeof(wchar_t));
    CopyMemory(out + length, suffix, (suffixLength + 1) * sizeof(wchar_t));
    return out;
}

struct HeapW {
    wchar_t* p = nullptr;
    ~HeapW() { if (p) HeapFree(GetProcessHeap(), 0, p); }
};

// "\tarnhold-<pid>-<ticks>.manifest": unique to this process and moment.
void ManifestName(wchar_t (&name)[64]) {
    HeapText text;
    text.Append("\\tarnhold-");
    AppendNumber(text, GetCurrentProcessId());
    text.Append("-");
    AppendNumber(text, static_cast<unsigned>(GetTickCount64()));
    text.Append(".manifest");
    int n = MultiByteToWideChar(CP_UTF8, 0, text.Data(), static_cast<int>(text.Size()), name, 63);
    name[n] = L'\0';
}

bool WriteNewFile(const wchar_t* path, const HeapText& text) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.Data(), static_cast<DWORD>(text.Size()), &written, nullptr);
    CloseHandle(file);
    if (ok && written == text.Size()) return true;
    DeleteFileW(path);
    return false;
}

}  // namespace

HeapText::~HeapText() {
    if (data_) HeapFree(GetProcessHeap(), 0, data_);
}

bool HeapText::Append(const char* text, size_t length) {
    if (failed_) return false;
    if (size_ + length + 1 > capacity_) {
        size_t capacity = (size_ + length + 1) * 2;
        void* grown = data_ ? HeapReAlloc(GetProcessHeap(), 0, data_, capacity) : HeapAlloc(GetProcessHeap(), 0, capacity);
        if (!grown) {
            failed_ = true;
            return false;
        }
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }
    CopyMemory(data_ + size_, text, length);
    size_ += length;
    data_[size_] = '\0';
    return true;
}

bool ReadServerIdentity(const wchar_t* dllPath, ServerIdentity& identity) {
    ComRelease<ITypeLib> library;
    if (FAILED(LoadTypeLibEx(dllPath, REGKIND_NONE, &library.p))) return false;
    TLIBATTR* libraryAttributes = nullptr;
    if (FAILED(library.p->GetLibAttr(&libraryAttributes))) return false;
    identity.typeLibrary = libraryAttributes->guid;
    identity.major = libraryAttributes->wMajorVerNum;
    identity.minor = libraryAttributes->wMinorVerNum;
    library.p->ReleaseTLibAttr(libraryAttributes);

    UINT count = library.p->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        TYPEKIND kind;
        if (FAILED(library.p->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS) continue;
        ComRelease<ITypeInfo> info;
        TYPEATTR* attributes = nullptr;
        if (FAILED(library.p->GetTypeInfo(i, &info.p)) || FAILED(info.p->GetTypeAttr(&attributes))) continue;
        bool creatable = attributes->wTypeFlags & TYPEFLAG_FCANCREATE;
        identity.clsid = attributes->guid;
        info.p->ReleaseTypeAttr(attributes);
        if (creatable) return true;
    }
    return false;
}

bool ServerManifest(const wchar_t* dllFileName, const ServerIdentity& identity, const char* progId, HeapText& out) {
    HeapText fileName;
    AppendUtf8(fileName, dllFileName, lstrlenW(dllFileName));
    out.Append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
               "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
               "  <assemblyIdentity type=\"win32\" name=\"Tarnhold.AutomationComponent\" version=\"1.0.0.0\"/>\r\n"
               "  <file name=\"");
    AppendEscaped(out, fileName.Data(), fileName.Size());
    out.Append("\">\r\n    <comClass clsid=\"");
    AppendGuid(out, identity.clsid);
    out.Append("\" progid=\"");
    AppendEscaped(out, progId, lstrlenA(progId));
    out.Append("\" threadingModel=\"Apartment\" tlbid=\"");
    AppendGuid(out, identity.typeLibrary);
    out.Append("\"/>\r\n    <typelib tlbid=\"");
    AppendGuid(out, identity.typeLibrary);
    out.Append("\" version=\"");
    AppendNumber(out, identity.major);
    out.Append(".");
    AppendNumber(out, identity.minor);
    return out.Append("\" helpdir=\"\"/>\r\n  </file>\r\n</assembly>\r\n");
}

bool ActivateServer(const wchar_t* dllPath, const char* progId) {
    ServerIdentity identity;
    if (!ReadServerIdentity(dllPath, identity)) return false;
    int folderLength = 0;
    const wchar_t* fileName = FileNameOf(dllPath, folderLength);
    if (folderLength <= 0 || !*fileName) return false;
    HeapText manifest;
    if (!ServerManifest(fileName, identity, progId, manifest)) return false;

    // Beside the DLL works everywhere; the temp folder with the assembly directory set to
    // the DLL's folder works on Windows when the DLL's folder is read-only.
    wchar_t name[64];
    ManifestName(name);
    HeapW folder{JoinW(dllPath, folderLength, L"")};
    HeapW manifestPath{JoinW(dllPath, folderLength, name)};
    if (!folder.p || !manifestPath.p) return false;
    if (!WriteNewFile(manifestPath.p, manifest)) {
        wchar_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        if (n == 0 || n > MAX_PATH) return false;
        HeapFree(GetProcessHeap(), 0, manifestPath.p);
        manifestPath.p = JoinW(temp, static_cast<int>(n) - 1, name);
        if (!manifestPath.p || !WriteNewFile(manifestPath.p, manifest)) return false;
    }

    ACTCTXW context{sizeof context};
    context.dwFlags = ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID;
    context.lpSource = manifestPath.p;
    context.lpAssemblyDirectory = folder.p;
    HANDLE handle = CreateActCtxW(&context);
    DeleteFileW(manifestPath.p);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ULONG_PTR cookie = 0;
    // Left active for the life of the thread: every later creation by ProgID goes through it.
    if (!ActivateActCtx(handle, &cookie)) {
        ReleaseActCtx(handle);
        return false;
    }
    return true;
}
