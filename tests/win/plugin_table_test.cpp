// The wrapper's method table agrees with what our component declares: every method it
// implements is in the table with the same result and argument kinds.
#include <windows.h>
#include <ole2.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "plugin_method_table.h"
#include "scoped.h"
#include "text.h"

namespace {

// Maps a parameter or result type to the kind names the wrapper's table uses. A pointer to VARIANT
// flagged as out becomes "out", 4-byte and native integers become "int", BSTR becomes "text",
// double "real" and float "float". Any other type becomes "vt" followed by its variant number, so
// VT_BOOL (11) gives "vt11" and the failure message names the type.
std::string KindOf(const TYPEDESC& type, USHORT flags) {
    // This check comes before the switch because an out VARIANT arrives as VT_PTR, which the
    // switch would otherwise report as "vt26".
    if (type.vt == VT_PTR && type.lptdesc && type.lptdesc->vt == VT_VARIANT && (flags & PARAMFLAG_FOUT)) return "out";
    switch (type.vt) {
        case VT_I4: case VT_INT: return "int";
        case VT_BSTR: return "text";
        case VT_R8: return "real";
        case VT_R4: return "float";
    }
    return "vt" + std::to_string(type.vt);
}

// Loads the type library straight from the built component with REGKIND_NONE, so nothing is
// registered. It keeps the first dispatch interface it finds, and the loop stops at that point.
TEST(PluginMethodTable, AgreesWithTheComponentsTypeInformation) {
    ComPtr<ITypeLib> library;
    ASSERT_HRESULT_SUCCEEDED(LoadTypeLibEx(BuildOutput(CORE_DLL).c_str(), REGKIND_NONE, library.Put()));
    ComPtr<ITypeInfo> dispatch;
    for (UINT i = 0; i < library->GetTypeInfoCount() && !dispatch; ++i) {
        TYPEKIND kind;
        library->GetTypeInfoType(i, &kind);
        if (kind == TKIND_DISPATCH) library->GetTypeInfo(i, dispatch.Put());
    }
    ASSERT_TRUE(dispatch);

    // Keyed by method name, so a name listed twice in the table would keep only its last row here.
    std::map<std::string, std::pair<std::string, std::string>> table;
    for (size_t i = 0; i < kPluginMethodCount; ++i)
        table[kPluginMethods[i].name] = {kPluginMethods[i].result, kPluginMethods[i].arguments};

    TYPEATTR* attributes;
    ASSERT_HRESULT_SUCCEEDED(dispatch->GetTypeAttr(&attributes));
    int implemented = 0;
    for (WORD f = 0; f < attributes->cFuncs; ++f) {
        FUNCDESC* fd;
        ASSERT_HRESULT_SUCCEEDED(dispatch->GetFuncDesc(f, &fd));
        BSTR rawName = nullptr;
        dispatch->GetDocumentation(fd->memid, &rawName, nullptr, nullptr, nullptr);
        ScopedBstr name(rawName);
        std::string method = Narrow(name.Get());
        // The INVOKE_FUNC check also skips property accessors, so only plain methods are compared
        // and counted.
        if (fd->invkind == INVOKE_FUNC && fd->memid < 0x60000000) {  // not IUnknown's or IDispatch's own
            ++implemented;
            std::string arguments;
            // Joins the argument kinds with commas in declaration order. For example, (long, BSTR,
            // VARIANT* out) gives "int,text,out", the form the table's arguments string must
            // match.
            for (SHORT p = 0; p < fd->cParams; ++p) {
                if (p) arguments += ",";
                arguments += KindOf(fd->lprgelemdescParam[p].tdesc, fd->lprgelemdescParam[p].paramdesc.wParamFlags);
            }
            auto row = table.find(method);
            if (row == table.end()) {
                ADD_FAILURE() << method << " is not in the wrapper's table";
            } else {
                // The result's kind is taken with flags 0, so a pointer-typed result is never
                // called "out".
                EXPECT_EQ(row->second.first, KindOf(fd->elemdescFunc.tdesc, 0)) << method << " result";
                EXPECT_EQ(row->second.second, arguments) << method << " arguments";
            }
        }
        dispatch->ReleaseFuncDesc(fd);
    }
    dispatch->ReleaseTypeAttr(attributes);
    // This is a lower bound, not an exact count: it fails if the dispatch interface found is
    // nearly empty, and still lets the component declare more methods.
    EXPECT_GE(implemented, 26) << "every method of the component was looked at";
}

}  // namespace
