#include "late_bound.h"

#include <utility>

namespace core_test {

long Out::value() const {
    VARIANT v;
    VariantInit(&v);
    long n = 0;
    if (SUCCEEDED(VariantChangeTypeEx(&v, const_cast<VARIANT*>(&cell), LOCALE_INVARIANT, 0, VT_I4))) n = V_I4(&v);
    VariantClear(&v);
    return n;
}

Arg::Arg(long n) {
    V_VT(&v) = VT_I4;
    V_I4(&v) = n;
}
Arg::Arg(double d) {
    V_VT(&v) = VT_R8;
    V_R8(&v) = d;
}
Arg::Arg(const wchar_t* text) {
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(text);
}
Arg::Arg(Out& out) {
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = &out.cell;
}
Arg::Arg(Arg&& o) noexcept : v(o.v) { V_VT(&o.v) = VT_EMPTY; }
Arg::~Arg() {
    if (!(V_VT(&v) & VT_BYREF)) VariantClear(&v);
}

std::wstring CoreDllPath() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path = exe;
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"core.dll";
}

CoreIds ReadCoreIds() {
    CoreIds ids;
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadTypeLibEx(CoreDllPath().c_str(), REGKIND_NONE, lib.Put()))) return ids;
    TLIBATTR* libAttr = nullptr;
    if (SUCCEEDED(lib->GetLibAttr(&libAttr))) {
        ids.libid = libAttr->guid;
        lib->ReleaseTLibAttr(libAttr);
    }
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        TYPEKIND kind;
        ComPtr<ITypeInfo> info;
        if (FAILED(lib->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS || FAILED(lib->GetTypeInfo(i, info.Put())))
            continue;
        TYPEATTR* attr = nullptr;
        if (FAILED(info->GetTypeAttr(&attr))) continue;
        ids.clsid = attr->guid;
        info->ReleaseTypeAttr(attr);
        break;
    }
    return ids;
}

Component Component::FromDll() {
    // Loaded once and kept: objects may outlive any one test's variables.
    static HMODULE dll = LoadLibraryW(CoreDllPath().c_str());
    ComPtr<IDispatch> object;
    if (!dll) return Component(object);
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
    ComPtr<IClassFactory> factory;
    if (get && SUCCEEDED(get(ReadCoreIds().clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()))))
        factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(object.Put()));
    return Component(object);
}

HRESULT Component::Call(const wchar_t* method, std::vector<Arg>& args, VARIANT* result) {
    if (!object_) return E_POINTER;
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(method);
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->v);
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

long Component::IntOf(const wchar_t* method, std::vector<Arg>& args) {
    VARIANT r;
    VariantInit(&r);
    long n = -99999;  // stands out in a failure message
    if (SUCCEEDED(Call(method, args, &r)) && SUCCEEDED(VariantChangeTypeEx(&r, &r, LOCALE_INVARIANT, 0, VT_I4)))
        n = V_I4(&r);
    VariantClear(&r);
    return n;
}

std::wstring Component::TextOf(const wchar_t* method, std::vector<Arg>& args) {
    VARIANT r;
    VariantInit(&r);
    std::wstring text = L"<call failed>";
    if (SUCCEEDED(Call(method, args, &r)) && V_VT(&r) == VT_BSTR)
        text.assign(V_BSTR(&r), SysStringLen(V_BSTR(&r)));
    VariantClear(&r);
    return text;
}

}  // namespace core_test
