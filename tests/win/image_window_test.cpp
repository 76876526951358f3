// The image-window module: the memory stream that carries pictures into GDI+, and the
// "OrvelLoadDialog" window class with what it releases and how it is dragged.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_window.h"
#include "memory_stream.h"
#include "screen.h"
#include "scoped.h"
#include "test_images.h"
#include "wait_until.h"
#include "window_props.h"

namespace {

std::vector<std::byte> BytesOf(const std::string& text) {
    std::vector<std::byte> bytes(text.size());
    memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

std::string ReadAll(IStream* stream) {
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::string text(256, '\0');
    ULONG read = 0;
    stream->Read(text.data(), static_cast<ULONG>(text.size()), &read);
    text.resize(read);
    return text;
}

TEST(MemoryStream, ACopyReadsBackAndFreeEmptiesIt) {
    MemoryStream memory;
    EXPECT_EQ(memory.GetSize(), 0u) << "empty when made";
    std::vector<std::byte> first = BytesOf("first picture"), second = BytesOf("second");
    ASSERT_NE(memory.CreateStream(first), nullptr);
    EXPECT_EQ(ReadAll(memory.GetStream()), "first picture");
    EXPECT_EQ(memory.GetSize(), first.size());
    EXPECT_EQ(memory.ToBytes(), first);

    ASSERT_NE(memory.CreateStream(second), nullptr) << "the first block goes";
    EXPECT_EQ(ReadAll(memory.GetStream()), "second");
    EXPECT_EQ(memory.ToBytes(), second);

    memory.Free();
    EXPECT_EQ(memory.GetSize(), 0u);
    EXPECT_EQ(memory.GetStream(), nullptr);
    EXPECT_TRUE(memory.ToBytes().empty());

    ASSERT_NE(memory.CreateStream({}), nullptr) << "no bytes: an empty stream, no copy through null";
    EXPECT_EQ(ReadAll(memory.GetStream()), "");
}

TEST(MemoryStream, AnEmptyStreamGrowsWhenWritten) {
    MemoryStream memory;
    IStream* stream = memory.CreateStream({}, false);
    ASSERT_NE(stream, nullptr);
    std::string text(5000, 'x');
    ULONG written = 0;
    ASSERT_EQ(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
    EXPECT_EQ(written, text.size());
    EXPECT_GE(memory.GetSize(), text.size()) << "the block may be larger than what was written";
    std::vector<std::byte> bytes = memory.ToBytes();
    ASSERT_GE(bytes.size(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), text.size()), text);
    memory.Free();  // the stream owned its block: freed once, by the stream
    EXPECT_EQ(memory.GetSize(), 0u);
}

class ImageWindowTest : public testing::Test {
protected:
    void SetUp() override { InitImageWindowModule(); }
    void TearDown() override { FreeFrameDimensionTimeGuid(); }
    static HWND Create(int x = 300, int y = 300) {
        return CreateWindowExW(0, kImageWindowClass, L"", WS_POPUP | WS_VISIBLE, x, y, 120, 80, nullptr, nullptr,
                               nullptr, nullptr);
    }
};

TEST_F(ImageWindowTest, TheModuleHoldsTheTimeDimensionAndTheClass) {
    const GUID frameDimensionTime = {0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first start-up" : "second start-up");
        ASSERT_NE(FrameDimensionTimeGuid, nullptr);
        EXPECT_TRUE(IsEqualGUID(*FrameDimensionTimeGuid, frameDimensionTime));
        WNDCLASSEXW wc{sizeof wc};
        ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), kImageWindowClass, &wc));
        EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
        EXPECT_EQ(wc.lpfnWndProc, ImageWindowProc);
        EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
        InitImageWindowModule();
    }
}

DWORD WINAPI WaitForever(void* event) {
    WaitForSingleObject(event, INFINITE);
    return 1;
}

TEST_F(ImageWindowTest, DestroyingAWindowReleasesWhatItsPropertiesName) {
    GdiplusSession gdiplus;
    ScopedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE thread = CreateThread(nullptr, 0, WaitForever, never, 0, nullptr);
    HANDLE watch = nullptr;
    DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &watch, 0, FALSE, DUPLICATE_SAME_ACCESS);
    ScopedHandle watched(watch);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(memory, nullptr);

    HWND hwnd = Create();
    SetPropValue(hwnd, L"Orvel_Thread", reinterpret_cast<INT_PTR>(thread));
    SetPropValue(hwnd, L"Orvel_Image", reinterpret_cast<INT_PTR>(SolidImage(4, 4, 0xFF102030)));
    SetPropValue(hwnd, L"Orvel_Stream", reinterpret_cast<INT_PTR>(memory));
    DestroyWindow(hwnd);

    EXPECT_EQ(WaitForSingleObject(watched, 5000), WAIT_OBJECT_0) << "the worker thread was ended";
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeThread(watched, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(GlobalSize(memory), 0u) << "the memory block was freed";

    HWND bare = Create();
    DestroyWindow(bare);  // nothing named: nothing released, no fault
    EXPECT_FALSE(IsWindow(bare));
}

TEST_F(ImageWindowTest, APressDragsTheWindowOnlyWhenAskedExactly) {
    struct {
        const char* what;
        INT_PTR hitMove;  // 0: no property
        bool moves;
    } rows[] = {{"asked", 1, true}, {"not asked", 0, false}, {"another value", 2, false}};
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        HWND hwnd = Create();
        if (row.hitMove) SetPropValue(hwnd, L"OrvelHitMove", row.hitMove);
        POINT from = ScreenPointOf(hwnd, 60, 40);
        // The press lands on the window, shown and painted.
        ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(from) == hwnd && NothingLeftToPaint(hwnd); }));
        ASSERT_TRUE(DragOnScreen(from, 40, 24)) << "the drag's input reached the window";
        RECT r{};
        auto moved = [&] { return GetWindowRect(hwnd, &r) && r.left == 340 && r.top == 324; };
        if (row.moves) WaitUntil(moved);
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.left, row.moves ? 340 : 300);
        EXPECT_EQ(r.top, row.moves ? 324 : 300);
        DestroyWindow(hwnd);
    }
}

}  // namespace
