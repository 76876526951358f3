#include "com_server.h"

namespace com_server {
namespace {

// A registry key closed on every path.
class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() {
        if (key_) RegCloseKey(key_);
    }
    HKEY get() const { return key_; }
    HKEY* Put() { return &key_; }

private:
    HKEY key_ = nullptr;
};

HMODULE g_module = nullptr;
std::atomic<long> g_moduleRefs{0};

constexpr wchar_t kClasses[] = L"Software\\Classes\\";
// The type-library marshaller, for dual interfaces.
constexpr wchar_t kTypeLibMarshaller[] = L"{00020424-0000-0000-C000-000000000046}";

// Windows merges HKCU\Software\Classes into HKEY_CLASSES_ROOT. Wine does not (its COM reads
// only the machine's classes), so under Wine the same keys also go to HKLM, which a Wine
// prefix lets its user write; otherwise a plain registration would have no effect there.
std::vector<HKEY> ClassRoots() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (wine) return {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    return {HKEY_CURRENT_USER};
}

HRESULT SetValue(HKEY root, const std::wstring& subKey, const wchar_t* name, const std::wstring& value) {
    RegKey key;
    LSTATUS s = RegCreateKeyExW(root, (kClasses + subKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                key.Put(), nullptr);
    if (s != ERROR_SUCCESS) return HRESULT_FROM_WIN32(s);
    s = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(s);
}

std::wstring Folder(const std::wstring& path) {
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring LibVersion(const Registration& r) {
    wchar_t text[32];
    wsprintfW(text, L"%x.%x", r.libMajor, r.libMinor);
    return text;
}

std::vector<std::wstring> KeysOf(const Registration& r) {
    std::vector<std::wstring> keys = {r.progId, L"CLSID\\" + GuidText(r.clsid), L"TypeLib\\" + GuidText(r.libid)};
    for (const IID& iid : r.interfaces) keys.push_back(L"Interface\\" + GuidText(iid));
    return keys;
}

}  // namespace

void SetModule(HMODULE module) { g_module = module; }
HMODULE Module() { return g_module; }

std::wstring ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void AddModuleRef() { ++g_moduleRefs; }
void ReleaseModuleRef() { --g_moduleRefs; }
HRESULT CanUnloadNow() { return g_moduleRefs == 0 ? S_OK : S_FALSE; }

HRESULT LoadDispatchTypeInfo(REFIID iid, DispatchTypeInfo& out) {
    ComPtr<ITypeLib> lib;
    HRESULT hr = LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, lib.Put());
    if (FAILED(hr)) return hr;
    ComPtr<ITypeInfo> dispatch;
    hr = lib->GetTypeInfoOfGuid(iid, dispatch.Put());
    if (FAILED(hr)) return hr;
    // A dual interface's dispatch half refers to its vtable half as implemented type -1.
    HREFTYPE vtableRef = 0;
    hr = dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableRef);
    if (FAILED(hr)) return hr;
    ComPtr<ITypeInfo> vtable;
    hr = dispatch->GetRefTypeInfo(vtableRef, vtable.Put());
    if (FAILED(hr)) return hr;
    out.dispatch = dispatch;
    out.vtable = vtable;
    return S_OK;
}

std::wstring GuidText(REFGUID guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

HRESULT RegisterForUser(const Registration& r) {
    struct Value {
        std::wstring key;
        const wchar_t* name;
        std::wstring data;
    };
    const std::wstring path = ModulePath();
    const std::wstring clsid = GuidText(r.clsid), libid = GuidText(r.libid), clsKey = L"CLSID\\" + clsid;
    const std::wstring libKey = L"TypeLib\\" + libid + L"\\" + LibVersion(r);
    std::vector<Value> values = {
        {r.progId, nullptr, r.description},
        {r.progId + L"\\CLSID", nullptr, clsid},
        {clsKey, nullptr, r.description},
        {clsKey + L"\\InprocServer32", nullptr, path},
        {clsKey + L"\\InprocServer32", L"ThreadingModel", r.threadingModel},
        {clsKey + L"\\ProgID", nullptr, r.progId},
        {clsKey + L"\\TypeLib", nullptr, libid},
        {clsKey + L"\\Version", nullptr, LibVersion(r)},
        {libKey, nullptr, r.description},
        {libKey + (sizeof(void*) == 8 ? L"\\0\\win64" : L"\\0\\win32"), nullptr, path},
        {libKey + L"\\FLAGS", nullptr, L"0"},
        {libKey + L"\\HELPDIR", nullptr, Folder(path)},
    };
    for (const IID& iid : r.interfaces) {
        const std::wstring key = L"Interface\\" + GuidText(iid);
        values.push_back({key + L"\\ProxyStubClsid32", nullptr, kTypeLibMarshaller});
        values.push_back({key + L"\\TypeLib", nullptr, libid});
    }
    for (HKEY root : ClassRoots())
        for (const Value& v : values) {
            HRESULT hr = SetValue(root, v.key, v.name, v.data);
            if (FAILED(hr)) {
                UnregisterForUser(r);
                return hr;
            }
        }
    return S_OK;
}

HRESULT UnregisterForUser(const Registration& r) {
    HRESULT result = S_OK;
    for (HKEY root : ClassRoots())
        for (const std::wstring& key : KeysOf(r)) {
            LSTATUS s = RegDeleteTreeW(root, (kClasses + key).c_str());
            if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) result = HRESULT_FROM_WIN32(s);
        }
    return result;
}

}  // namespace com_server
