// Calls core.dll the way the program does: by method name through IDispatch, arguments
// coerced by the callee's type information, out-parameters as VT_BYREF|VT_VARIANT.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "scoped.h"

namespace core_test {

// An out-parameter cell; reads as the number the component left in it.
struct Out {
    VARIANT cell{};
    Out() { VariantInit(&cell); }
    Out(const Out&) = delete;
    ~Out() { VariantClear(&cell); }
    long value() const;
};

// One argument: a number, a real, a text or an out cell.
class Arg {
public:
    Arg(int v) : Arg(static_cast<long>(v)) {}
    Arg(long v);
    Arg(HWND hwnd) : Arg(static_cast<long>(reinterpret_cast<LONG_PTR>(hwnd))) {}
    Arg(double v);
    Arg(const wchar_t* text);
    Arg(const std::wstring& text) : Arg(text.c_str()) {}
    Arg(Out& out);
    Arg(Arg&& o) noexcept;
    Arg(const Arg&) = delete;
    ~Arg();
    VARIANT v{};
};

class Component {
public:
    // A new object from core.dll beside the test program, through its class factory.
    static Component FromDll();
    explicit Component(ComPtr<IDispatch> object) : object_(std::move(object)) {}

    // The HRESULT of IDispatch::Invoke; `result` receives the return value.
    HRESULT Call(const wchar_t* method, std::vector<Arg>& args, VARIANT* result);
    template <typename... A>
    long Int(const wchar_t* method, A&&... a) {
        std::vector<Arg> args;
        (args.emplace_back(std::forward<A>(a)), ...);
        return IntOf(method, args);
    }
    template <typename... A>
    std::wstring Text(const wchar_t* method, A&&... a) {
        std::vector<Arg> args;
        (args.emplace_back(std::forward<A>(a)), ...);
        return TextOf(method, args);
    }
    IDispatch* get() const { return object_.Get(); }

private:
    long IntOf(const wchar_t* method, std::vector<Arg>& args);
    std::wstring TextOf(const wchar_t* method, std::vector<Arg>& args);
    ComPtr<IDispatch> object_;
};

// Path of core.dll, copied beside the test program by the build.
std::wstring CoreDllPath();

// The class and library ids, read from core.dll's own type library (GUID_NULL if unreadable).
struct CoreIds {
    CLSID clsid = GUID_NULL;
    GUID libid = GUID_NULL;
};
CoreIds ReadCoreIds();

// COM for the test's thread, apartment threaded as the program's GUI thread.
struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

}  // namespace core_test
