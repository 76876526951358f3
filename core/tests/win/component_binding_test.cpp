// The component as late-bound callers see it: type information, binding rules, and
// calls that must fail quietly when nothing (or nothing valid) is bound.
#include <gtest/gtest.h>

#include "late_bound.h"
#include "scene.h"
#include "test_windows.h"

namespace {

using namespace core_test;

class ComponentBinding : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dm_.get()) << "core.dll did not create an object"; }
    ComApartment apartment_;
    Component dm_ = Component::FromDll();
};

TEST_F(ComponentBinding, TypeInformationDescribesTheDispatchInterface) {
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(dm_.get()->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    info->ReleaseTypeAttr(attr);

    // FindPic as a caller sees it: ten parameters (the result is no parameter), the
    // last two out-parameters.
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"FindPic");
    ASSERT_EQ(dm_.get()->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    ComPtr<ITypeComp> comp;
    ASSERT_EQ(info->GetTypeComp(comp.Put()), S_OK);
    DESCKIND kind;
    BINDPTR bound;
    ComPtr<ITypeInfo> owner;
    ASSERT_EQ(comp->Bind(name, LHashValOfNameSys(SYS_WIN32, LOCALE_USER_DEFAULT, name), INVOKE_FUNC, owner.Put(), &kind,
                         &bound),
              S_OK);
    ASSERT_EQ(kind, DESCKIND_FUNCDESC);
    EXPECT_EQ(bound.lpfuncdesc->memid, id);
    EXPECT_EQ(bound.lpfuncdesc->cParams, 10);
    EXPECT_TRUE(bound.lpfuncdesc->lprgelemdescParam[8].paramdesc.wParamFlags & PARAMFLAG_FOUT);
    EXPECT_TRUE(bound.lpfuncdesc->lprgelemdescParam[9].paramdesc.wParamFlags & PARAMFLAG_FOUT);
    owner->ReleaseFuncDesc(bound.lpfuncdesc);

    EXPECT_EQ(dm_.Text(L"Ver"), std::wstring(L"" TM_VERSION_W));
}

TEST_F(ComponentBinding, OnlyKnownModesAndRealWindowsBind) {
    engine::Image picture(40, 30, 0x336699);
    UniqueWindow window = ShowPicture(picture, 500, 40);
    HWND hwnd = window.get();
    struct Case {
        const wchar_t *display, *mouse, *keypad;
        int mode;
        long bound;
    } cases[] = {
        {L"gdi2", L"windows", L"windows", 0, 1}, {L"gdi", L"normal", L"windows", 0, 1},
        {L"normal", L"normal", L"normal", 0, 1}, {L"dx", L"windows", L"windows", 0, 0},
        {L"GDI2", L"windows", L"windows", 0, 0}, {L"gdi2", L"dx", L"windows", 0, 0},
        {L"gdi2", L"windows", L"windows3", 0, 0}, {L"", L"windows", L"windows", 0, 0},
        {L"gdi2", L"windows", L"windows", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dm_.Int(L"BindWindow", hwnd, c.display, c.mouse, c.keypad, c.mode), c.bound)
            << std::string(c.display, c.display + wcslen(c.display)) << " "
            << std::string(c.mouse, c.mouse + wcslen(c.mouse)) << " " << c.mode;
        EXPECT_EQ(dm_.Int(L"IsBind", hwnd), c.bound);
        dm_.Int(L"UnBindWindow");
    }
    EXPECT_EQ(dm_.Int(L"BindWindow", 0, L"gdi2", L"windows", L"windows", 0), 0);
    EXPECT_EQ(dm_.Int(L"BindWindow", 0x7654320, L"gdi2", L"windows", L"windows", 0), 0);

    Out w, h;
    EXPECT_EQ(dm_.Int(L"GetClientSize", hwnd, w, h), 1);
    EXPECT_EQ(w.value(), 40);
    EXPECT_EQ(h.value(), 30);
    EXPECT_EQ(dm_.Int(L"GetClientSize", 0x7654320, w, h), 0);
    EXPECT_EQ(w.value(), 0);
}

TEST_F(ComponentBinding, UnboundCallsFailQuietly) {
    Out x, y;
    EXPECT_EQ(dm_.Int(L"IsBind", 0), 0);
    EXPECT_EQ(dm_.Int(L"UnBindWindow"), 0);
    EXPECT_EQ(dm_.Text(L"FindPicE", 0, 0, 1600, 900, L"a.bmp", L"203040", 0.8, 0), L"-1|-1|-1");
    EXPECT_EQ(dm_.Int(L"FindPic", 0, 0, 1600, 900, L"a.bmp", L"203040", 0.8, 0, x, y), -1);
    EXPECT_EQ(dm_.Text(L"FindPicEx", 0, 0, 1600, 900, L"a.bmp", L"203040", 0.8, 0), L"");
    EXPECT_EQ(dm_.Int(L"FindColor", 0, 0, 10, 10, L"FFFFFF", 1.0, 0, x, y), 0);
    EXPECT_EQ(x.value(), -1);
    EXPECT_EQ(dm_.Text(L"GetColor", 0, 0), L"");
    EXPECT_EQ(dm_.Int(L"Capture", 0, 0, 10, 10, L"x.bmp"), 0);
    for (const wchar_t* method : {L"LeftClick", L"LeftDoubleClick", L"LeftDown", L"LeftUp", L"RightClick",
                                  L"RightDown", L"RightUp", L"WheelUp", L"WheelDown"})
        EXPECT_EQ(dm_.Int(method), 0) << std::string(method, method + wcslen(method));
    EXPECT_EQ(dm_.Int(L"MoveTo", 1, 1), 0);
    EXPECT_EQ(dm_.Int(L"MoveR", 1, 1), 0);
    EXPECT_EQ(dm_.Int(L"KeyDown", 65), 0);
    EXPECT_EQ(dm_.Int(L"KeyUp", 65), 0);
    EXPECT_EQ(dm_.Int(L"GetLastError"), ERROR_INVALID_WINDOW_HANDLE) << "no window to deliver to";
}

TEST_F(ComponentBinding, SetPathAcceptsOnlyFolders) {
    TempFolder folder;
    EXPECT_EQ(dm_.Int(L"SetPath", folder.path().wstring()), 1);
    EXPECT_EQ(dm_.Int(L"SetPath", (folder.path() / L"missing").wstring()), 0);
    EXPECT_EQ(dm_.Int(L"SetPath", L""), 1);
}

TEST_F(ComponentBinding, WrongArgumentCountsAreRefused) {
    std::vector<Arg> args;
    args.emplace_back(1);
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(dm_.Call(L"MoveTo", args, &r), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dm_.Call(L"NoSuchMethod", args, &r), DISP_E_UNKNOWNNAME);
}

}  // namespace
