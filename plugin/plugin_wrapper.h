#pragma once
// The program's access to the automation component: one forwarding method per method of
// the component, each calling the method of the same name by late binding and turning
// the result into the program's types. Failures come back as 0, "" or out integers of 0.
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "late_call.h"
#include "scoped.h"

class PluginWrapper {
public:
    PluginWrapper() = default;
    // Wraps an object the caller already has (one more reference is taken).
    explicit PluginWrapper(IUnknown* object);
    virtual ~PluginWrapper() = default;
    // A copy shares the same object.
    PluginWrapper(const PluginWrapper&) = default;
    PluginWrapper& operator=(const PluginWrapper&) = default;

    // Creates a new component object for the DLL at `path`; 1 when it is now held, else 0
    // and the object held before stays.
    virtual int32_t CreatePlugin(const std::string& path);

#include "plugin_methods.inc"

    double InvokeForNumber(const char* name, std::initializer_list<PluginArg> args) const;
    std::string InvokeForText(const char* name, std::initializer_list<PluginArg> args) const;

    IUnknown* Object() const { return PluginObject.Get(); }

private:
    ComPtr<IUnknown> PluginObject;
};
