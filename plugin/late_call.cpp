#include "late_call.h"

#include <cmath>
#include <memory>
#include <vector>

#include "scoped.h"
#include "text.h"

namespace {

// FUNCDESC owned until ReleaseFuncDesc.
struct FuncDescDeleter {
    ITypeInfo* info;
    void operator()(FUNCDESC* fd) const { info->ReleaseFuncDesc(fd); }
};
using FuncDescPtr = std::unique_ptr<FUNCDESC, FuncDescDeleter>;

// The method `name` in the type information, or null.
FuncDescPtr FindMethod(ITypeInfo* info, const char* name) {
    std::wstring wide = Widen(name);
    LPOLESTR names[] = {wide.data()};
    MEMBERID member = MEMBERID_NIL;
    if (FAILED(info->GetIDsOfNames(names, 1, &member))) return FuncDescPtr(nullptr, {info});
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return FuncDescPtr(nullptr, {info});
    WORD count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < count; ++i) {
        FUNCDESC* fd = nullptr;
        if (FAILED(info->GetFuncDesc(i, &fd))) continue;
        FuncDescPtr owned(fd, {info});
        if (fd->memid == member && fd->invkind == INVOKE_FUNC) return owned;
    }
    return FuncDescPtr(nullptr, {info});
}

// The argument as a VARIANT of its own type, before coercion.
void ToVariant(const PluginArg& arg, VARIANT& v) {
    switch (arg.kind) {
        case PluginArg::Int: v.vt = VT_I4; v.lVal = arg.i; break;
        case PluginArg::Real: v.vt = VT_R8; v.dblVal = arg.d; break;
        case PluginArg::ShortReal: v.vt = VT_R4; v.fltVal = arg.f; break;
        case PluginArg::Text: v.vt = VT_BSTR; v.bstrVal = NewBstr(*arg.text); break;
        case PluginArg::Out: break;
    }
}

bool IsPlainType(VARTYPE vt) {
    switch (vt) {
        case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
        case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
        case VT_R4: case VT_R8: case VT_BOOL: case VT_BSTR: case VT_CY: case VT_DATE: case VT_DECIMAL:
            return true;
    }
    return false;
}

// The VARIANTs of one call, cleared at the end of it.
struct VariantArray {
    explicit VariantArray(size_t n) : items(n) {
        for (auto& v : items) VariantInit(&v);
    }
    ~VariantArray() {
        for (auto& v : items) VariantClear(&v);
    }
    std::vector<VARIANT> items;
};

}  // namespace

bool LateCall(IUnknown* object, const char* name, std::span<const PluginArg> args, VARIANT* result) {
    if (!object) return false;
    ComPtr<IDispatch> dispatch;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put())))) return false;
    ComPtr<ITypeInfo> info;
    if (FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put())) || !info) return false;
    FuncDescPtr method = FindMethod(info.Get(), name);
    if (!method) return false;
    if (args.size() > static_cast<size_t>(method->cParams)) return false;

    // Arguments go in reverse order; out cells declared as references to a scalar get a
    // holder of that type whose value is copied back into the cell afterwards.
    size_t n = args.size();
    VariantArray passed(n), holders(n);
    for (size_t i = 0; i < n; ++i) {
        const TYPEDESC& declared = method->lprgelemdescParam[i].tdesc;
        VARIANT& slot = passed.items[n - 1 - i];
        if (args[i].kind == PluginArg::Out) {
            VARTYPE target = declared.vt == VT_PTR && declared.lptdesc ? declared.lptdesc->vt : VARTYPE{VT_VARIANT};
            if (target == VT_VARIANT) {
                slot.vt = VT_BYREF | VT_VARIANT;
                slot.pvarVal = args[i].cell;
            } else {
                VARIANT& holder = holders.items[i];
                if (FAILED(VariantChangeTypeEx(&holder, args[i].cell, LOCALE_INVARIANT, 0, target))) return false;
                slot.vt = VT_BYREF | target;
                slot.byref = &holder.llVal;
            }
            continue;
        }
        ScopedVariant source;
        ToVariant(args[i], source.Get());
        if (IsPlainType(declared.vt)) {
            if (FAILED(VariantChangeTypeEx(&slot, &source, LOCALE_INVARIANT, 0, declared.vt))) return false;
        } else {
            VariantCopy(&slot, &source);
        }
    }

    DISPPARAMS params{n ? passed.items.data() : nullptr, nullptr, static_cast<UINT>(n), 0};
    EXCEPINFO exception{};
    UINT argError = 0;
    HRESULT hr = dispatch->Invoke(method->memid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result,
                                  &exception, &argError);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(hr)) {
        // Whatever a failed call left in its out cells is no result: they read 0.
        for (const PluginArg& arg : args) {
            if (arg.kind != PluginArg::Out) continue;
            VariantClear(arg.cell);
            arg.cell->vt = VT_I4;
            arg.cell->lVal = 0;
        }
        return false;
    }

    for (size_t i = 0; i < n; ++i) {
        if (args[i].kind == PluginArg::Out && holders.items[i].vt != VT_EMPTY)
            VariantCopy(args[i].cell, &holders.items[i]);
    }
    return true;
}

double InvokeForNumber(IUnknown* object, const char* name, std::span<const PluginArg> args) {
    ScopedVariant result, number;
    if (!LateCall(object, name, args, &result)) return 0.0;
    if (FAILED(VariantChangeTypeEx(&number, &result, LOCALE_INVARIANT, 0, VT_R8))) return 0.0;
    return number.Get().dblVal;
}

std::string InvokeForText(IUnknown* object, const char* name, std::span<const PluginArg> args) {
    ScopedVariant result, text;
    if (!LateCall(object, name, args, &result)) return {};
    if (FAILED(VariantChangeTypeEx(&text, &result, LOCALE_INVARIANT, 0, VT_BSTR))) return {};
    BSTR s = text.Get().bstrVal;
    return Narrow(s, static_cast<int>(SysStringLen(s)));
}

int32_t ToInt32(double value) {
    // [-2^63, 2^63) truncates into 64 bits; anything else does not fit.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(value) || value >= kTwo63 || value < -kTwo63) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

int32_t OutCell::ReadInt() const {
    ScopedVariant number;
    if (FAILED(VariantChangeTypeEx(&number, const_cast<VARIANT*>(&v_), LOCALE_INVARIANT, 0, VT_R8))) return 0;
    return ToInt32(number.Get().dblVal);
}
