// Bringing our automation component into the process with no registration, through the
// loader DLL the program carries. Each test runs in a process of its own, as the loader
// is loaded once per process.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "activation.h"
#include "file_utils.h"
#include "folder_listing.h"
#include "plugin_loader.h"
#include "plugin_wrapper.h"
#include "scoped.h"
#include "text.h"

namespace {

// "temp" for the duration of a test.
class TempVariable {
public:
    explicit TempVariable(const wchar_t* value) {
        wchar_t old[MAX_PATH];
        had_ = GetEnvironmentVariableW(L"temp", old, MAX_PATH) > 0;
        if (had_) old_ = old;
        SetEnvironmentVariableW(L"temp", value);
    }
    ~TempVariable() { SetEnvironmentVariableW(L"temp", had_ ? old_.c_str() : nullptr); }

private:
    bool had_;
    std::wstring old_;
};

TEST(LoaderPath, FollowsTheTempVariable) {
    struct {
        const wchar_t* temp;
        std::wstring expected;
    } cases[] = {
        {L"C:\\Users\\x\\Temp", L"C:\\Users\\x\\Temp\\RegDll.dll"},
        {L"C:\\Users\\x\\Temp\\", L"C:\\Users\\x\\Temp\\RegDll.dll"},
        {L"D:\\临时", L"D:\\临时\\RegDll.dll"},
        {L"C:\\", L"C:\\RegDll.dll"},
    };
    for (auto& c : cases) {
        TempVariable temp(c.temp);
        EXPECT_EQ(Narrow(LoaderPath()), Narrow(c.expected));
    }
}

TEST(LoaderPath, WithoutTempItIsTheSystemTempFolder) {
    TempVariable temp(nullptr);
    wchar_t system[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, system);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(Narrow(LoaderPath()), Narrow(std::wstring(system, n) + L"RegDll.dll"));
    EXPECT_NE(LoaderPath(), L"\\RegDll.dll") << "never the root of the current drive";
}

// A program folder with Bin\core.dll, and a private temp folder for the loader.
class PluginLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        OleInitialize(nullptr);
        ASSERT_TRUE(CopyInto(BuildOutput(CORE_DLL), program / L"Bin\\core.dll"));
        CreateDirectoryW(tempFolder.c_str(), nullptr);
    }
    void TearDown() override {
        plugin = PluginWrapper();
        OleUninitialize();
    }
    std::string ComponentPath() const { return Narrow(program / L"Bin\\core.dll"); }
    std::wstring LoaderFile() const { return tempFolder + L"\\RegDll.dll"; }
    // Holds the loader's file open for reading, so that nobody can write it meanwhile.
    ScopedHandle HoldOpen(const std::wstring& path) {
        return ScopedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    ScratchFolder program{L"tarnhold-program"};
    std::wstring tempFolder = program / L"temp";
    TempVariable temp{tempFolder.c_str()};
    PluginWrapper plugin;
};

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::wstring GuidText(const GUID& guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

TEST_F(PluginLoaderTest, CreatesTheComponentWithNothingRegistered) {
    ASSERT_EQ(plugin.CreatePlugin(ComponentPath()), 1);
    EXPECT_FALSE(plugin.Ver().empty()) << "a live object of our component";
    EXPECT_NE(LoaderModule, nullptr);

    std::vector<unsigned char> written = ReadWholeFile(LoaderFile());
    EXPECT_EQ(written, std::vector<unsigned char>(LoaderImage, LoaderImage + LoaderImageSize));
    EXPECT_EQ(FileNamesIn(program / L"Bin"), std::vector<std::wstring>{L"core.dll"}) << "the manifest is gone";

    ServerIdentity identity;
    ASSERT_TRUE(ReadServerIdentity((program / L"Bin\\core.dll").c_str(), identity));
    std::wstring clsid = GuidText(identity.clsid), tlbid = GuidText(identity.typeLibrary);
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::wstring prefix = root == HKEY_CLASSES_ROOT ? L"" : L"Software\\Classes\\";
        EXPECT_FALSE(KeyExists(root, prefix + L"dm.dmsoft"));
        EXPECT_FALSE(KeyExists(root, prefix + L"CLSID\\" + clsid));
        EXPECT_FALSE(KeyExists(root, prefix + L"TypeLib\\" + tlbid));
    }
}

TEST_F(PluginLoaderTest, ASecondCallOnlyCreatesAnotherObject) {
    ASSERT_EQ(plugin.CreatePlugin(ComponentPath()), 1);
    IUnknown* first = plugin.Object();
    HMODULE loader = LoaderModule;
    // The file's time set back to a day long gone: writing it again would show at once,
    // however soon or late the next call comes.
    FILETIME before;
    SYSTEMTIME longAgo{2001, 1, 1, 1, 12, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&longAgo, &before));
    {
        ScopedHandle file(CreateFileW(LoaderFile().c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
        ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &before));
    }

    // A different path reaches nobody: the object still comes from the first component.
    EXPECT_EQ(plugin.CreatePlugin("C:\\nowhere\\core.dll"), 1);
    EXPECT_NE(plugin.Object(), first);
    EXPECT_FALSE(plugin.Ver().empty());
    EXPECT_EQ(LoaderModule, loader);
    FILETIME after;
    {
        ScopedHandle file = HoldOpen(LoaderFile());
        GetFileTime(file, nullptr, nullptr, &after);
    }
    EXPECT_EQ(CompareFileTime(&before, &after), 0) << "the loader file is not written again";
}

TEST_F(PluginLoaderTest, AFailedSecondCreationKeepsTheFirstObject) {
    ASSERT_EQ(plugin.CreatePlugin(ComponentPath()), 1);
    IUnknown* first = plugin.Object();
    OleUninitialize();  // creation cannot succeed now
    EXPECT_EQ(plugin.CreatePlugin(ComponentPath()), 0);
    EXPECT_EQ(plugin.Object(), first);
    OleInitialize(nullptr);
}

TEST_F(PluginLoaderTest, ATamperedLoaderFileIsNeverLoaded) {
    std::vector<unsigned char> tampered(LoaderImage, LoaderImage + LoaderImageSize);
    tampered[tampered.size() / 2] ^= 0x5A;
    ASSERT_TRUE(WriteWholeFile(LoaderFile(), tampered.data(), tampered.size()));
    {
        ScopedHandle inUse = HoldOpen(LoaderFile());  // as if another copy had it: it cannot be rewritten
        EXPECT_EQ(plugin.CreatePlugin(ComponentPath()), 0);
        EXPECT_EQ(LoaderModule, nullptr);
        EXPECT_EQ(plugin.Object(), nullptr);
    }
    // Once the file is free, the next call writes the right bytes and goes on.
    EXPECT_EQ(plugin.CreatePlugin(ComponentPath()), 1);
    EXPECT_NE(LoaderModule, nullptr);
}

TEST_F(PluginLoaderTest, ALoaderFileInUseWithTheRightBytesIsLoaded) {
    ASSERT_TRUE(WriteWholeFile(LoaderFile(), LoaderImage, LoaderImageSize));
    ScopedHandle inUse = HoldOpen(LoaderFile());
    EXPECT_EQ(plugin.CreatePlugin(ComponentPath()), 1);
    EXPECT_FALSE(plugin.Ver().empty());
}

TEST_F(PluginLoaderTest, AMissingComponentGivesZeroUntilItIsThere) {
    std::wstring later = program / L"Later\\core.dll";
    EXPECT_EQ(plugin.CreatePlugin(Narrow(later)), 0);
    EXPECT_EQ(plugin.Object(), nullptr);
    EXPECT_NE(LoaderModule, nullptr);
    ASSERT_TRUE(CopyInto(BuildOutput(CORE_DLL), later));
    EXPECT_EQ(plugin.CreatePlugin(Narrow(later)), 1) << "no restart needed once the file is in place";
    EXPECT_FALSE(plugin.Ver().empty());
}

TEST_F(PluginLoaderTest, AFolderNameWithAnyCharactersWorks) {
    ScratchFolder odd(L"tarnhold 程序 & 'x'");
    ASSERT_TRUE(CopyInto(BuildOutput(CORE_DLL), odd / L"Bin\\core.dll"));
    EXPECT_EQ(plugin.CreatePlugin(Narrow(odd / L"Bin\\core.dll")), 1);
    EXPECT_FALSE(plugin.Ver().empty());
}

#if defined(__i386__)
// A call through a pointer whose calling convention differs from the function's own
// leaves the stack off by the arguments' size, in 32-bit code only (64-bit Windows has one
// convention), and usually goes unnoticed until much later. Calls fn(a, b) with its
// arguments pushed as for any call and returns the bytes the callee left on the stack:
// 0 for a WINAPI (stdcall) function of two arguments, 8 for a cdecl one.
int ArgumentBytesLeft(const void* fn, uintptr_t a, uintptr_t b, int& result) {
    uintptr_t edx = a, ecx = b;
    int eax;
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "pushl %%ecx\n\t"
        "pushl %%edx\n\t"
        "call *%%edi\n\t"
        "movl %%esi, %%edx\n\t"
        "subl %%esp, %%edx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(eax), "+d"(edx), "+c"(ecx)
        : "D"(fn)
        : "esi", "memory", "cc");
    result = eax;
    return static_cast<int>(edx);
}

extern "C" __attribute__((noinline, cdecl)) int AddCdecl(int a, int b) { return a + b; }

TEST_F(PluginLoaderTest, TheLoadersExportsTakeTheirArgumentsOffTheStackAsWinapiCallersExpect) {
    ASSERT_TRUE(EnsureLoader(program / L"Bin\\core.dll"));
    for (const char* name : {"SetDllPathA", "SetDllPathW"}) {
        const void* fn = reinterpret_cast<const void*>(GetProcAddress(LoaderModule, name));
        ASSERT_NE(fn, nullptr) << name;
        int result = -1;
        EXPECT_EQ(ArgumentBytesLeft(fn, 0, 0, result), 0) << name << " is not WINAPI: the caller's stack is corrupted";
        EXPECT_EQ(result, 0) << name << " refuses a null path";
    }
    // The check itself sees a mismatch.
    int sum = 0;
    EXPECT_EQ(ArgumentBytesLeft(reinterpret_cast<const void*>(&AddCdecl), 2, 3, sum), 8);
    EXPECT_EQ(sum, 5);
}
#endif

}  // namespace
