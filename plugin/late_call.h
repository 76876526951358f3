#pragma once
// Calls a method of an automation object by name through IDispatch, with its arguments
// coerced to the types the object's type information declares.
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <span>
#include <string>

// One argument of a late-bound call. Out arguments point at a cell the callee fills.
struct PluginArg {
    enum Kind { Int, Real, ShortReal, Text, Out } kind;
    int32_t i = 0;
    double d = 0;
    float f = 0;
    const std::string* text = nullptr;  // UTF-8
    VARIANT* cell = nullptr;
};

inline PluginArg IntArg(int32_t v) { return {.kind = PluginArg::Int, .i = v}; }
inline PluginArg RealArg(double v) { return {.kind = PluginArg::Real, .d = v}; }
inline PluginArg ShortRealArg(float v) { return {.kind = PluginArg::ShortReal, .f = v}; }
inline PluginArg TextArg(const std::string& v) { return {.kind = PluginArg::Text, .text = &v}; }

// The cell behind one out-parameter: VT_I4 0 when the call starts, cleared at the end.
class OutCell {
public:
    OutCell() {
        VariantInit(&v_);
        v_.vt = VT_I4;
        v_.lVal = 0;
    }
    ~OutCell() { VariantClear(&v_); }
    OutCell(const OutCell&) = delete;
    OutCell& operator=(const OutCell&) = delete;
    PluginArg Arg() { return {.kind = PluginArg::Out, .cell = &v_}; }
    // What the callee left, as an integer; 0 when it is not a number.
    int32_t ReadInt() const;

private:
    VARIANT v_;
};

// Invokes `name` as a method of the object. The result goes into `result` (which the
// caller clears); false when any step fails: no object, no IDispatch or type information,
// an unknown name, more arguments than declared, a failed coercion or invocation.
bool LateCall(IUnknown* object, const char* name, std::span<const PluginArg> args, VARIANT* result);

// The late-bound call with its result as a real, or 0.0 when the call or the conversion fails.
double InvokeForNumber(IUnknown* object, const char* name, std::span<const PluginArg> args);
// ... as a UTF-8 text, or "" when the call or the conversion fails.
std::string InvokeForText(IUnknown* object, const char* name, std::span<const PluginArg> args);

// Truncates toward zero into 64 bits and keeps the low 32 bits as a signed value; a value
// that is not a number or lies outside the 64-bit range gives 0.
int32_t ToInt32(double value);
