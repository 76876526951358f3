#pragma once
// The component's methods as the wrapper declares them: name, result kind and argument
// kinds ("int", "text", "real", "float", "out"), comma-separated.
#include <cstddef>

struct PluginMethodInfo {
    const char* name;
    const char* result;
    const char* arguments;
};

extern const PluginMethodInfo kPluginMethods[];
extern const size_t kPluginMethodCount;
