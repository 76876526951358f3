// A small kit for in-process COM servers of this program: module lifetime, a class
// factory, IDispatch served from the DLL's own embedded type library, and per-user
// (HKCU) registration. core.dll is built on it; a test server can be too.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "scoped.h"

namespace com_server {

// ---- Module lifetime: DllCanUnloadNow answers from live objects and server locks.
void SetModule(HMODULE module);
HMODULE Module();
std::wstring ModulePath();
void AddModuleRef();
void ReleaseModuleRef();
HRESULT CanUnloadNow();

// Runs `body` and turns any exception into an HRESULT: nothing is thrown across COM.
template <typename Body>
HRESULT NoThrow(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// ---- Type information from the type library embedded in this module (resource 1).
struct DispatchTypeInfo {
    ComPtr<ITypeInfo> dispatch;  // what callers see: TKIND_DISPATCH, no retval parameters
    ComPtr<ITypeInfo> vtable;    // what DispInvoke calls through: the dual interface's vtable
};
HRESULT LoadDispatchTypeInfo(REFIID iid, DispatchTypeInfo& out);

// IUnknown for an object serving `Interface` (and what Serves() adds); every live object
// keeps the module loaded.
template <typename Interface>
class Unknown : public Interface {
public:
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(Interface) || Serves(riid)) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    Unknown() { AddModuleRef(); }
    virtual ~Unknown() { ReleaseModuleRef(); }
    virtual bool Serves(REFIID) const { return false; }

private:
    std::atomic<ULONG> refs_{1};
};

// IDispatch for a dual interface `Interface`; the derived class implements the
// interface's own methods. Invoke goes through the type library, so the IDL is the only
// description of the methods.
template <typename Interface>
class DispatchObject : public Unknown<Interface> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        HRESULT hr = Types();
        if (FAILED(hr)) return hr;
        types_.dispatch->AddRef();
        *info = types_.dispatch.Get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = Types();
        if (FAILED(hr)) return hr;
        return DispGetIDsOfNames(types_.dispatch.Get(), names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excep, UINT* argErr) override {
        HRESULT hr = Types();
        if (FAILED(hr)) return hr;
        return DispInvoke(static_cast<Interface*>(this), types_.vtable.Get(), id, flags, params, result, excep, argErr);
    }

protected:
    DispatchObject() = default;
    bool Serves(REFIID riid) const override { return riid == IID_IDispatch; }

private:
    HRESULT Types() {
        if (types_.vtable) return S_OK;
        return NoThrow([&] { return LoadDispatchTypeInfo(__uuidof(Interface), types_); });
    }
    DispatchTypeInfo types_;
};

// Creates `Object` (default-constructible, starting with one reference) on request.
template <typename Object>
class ClassFactory final : public Unknown<IClassFactory> {
public:
    ClassFactory() = default;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return NoThrow([&] {
            Object* object = new Object();
            HRESULT hr = object->QueryInterface(riid, out);
            object->Release();
            return hr;
        });
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? AddModuleRef() : ReleaseModuleRef();
        return S_OK;
    }
};

// DllGetClassObject for a module serving one class.
template <typename Object>
HRESULT GetClassObject(REFCLSID requested, REFCLSID served, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (requested != served) return CLASS_E_CLASSNOTAVAILABLE;
    return NoThrow([&] {
        auto* factory = new ClassFactory<Object>();
        HRESULT hr = factory->QueryInterface(riid, out);
        factory->Release();
        return hr;
    });
}

// ---- Per-user registration under HKCU\Software\Classes, for users who prefer it to
// registration-free activation. Unregistering removes every key registering wrote.
struct Registration {
    CLSID clsid;
    std::wstring progId;
    std::wstring description;
    std::wstring threadingModel;  // "Apartment", "Both", ...
    GUID libid;
    WORD libMajor = 1;
    WORD libMinor = 0;
    std::vector<IID> interfaces;  // dual interfaces, marshalled through the type library
};
HRESULT RegisterForUser(const Registration& r);
HRESULT UnregisterForUser(const Registration& r);
std::wstring GuidText(REFGUID guid);

}  // namespace com_server
