/*
 * Checks global memory blocks and the clipboard that carries them, in a headless session. The
 * memory tests follow a block through its handle as it is allocated, locked, resized, discarded
 * and freed. The clipboard tests open the clipboard in a window's name, empty it so that this
 * window becomes the owner, hand over data and close it; a later open reads the data back. Text
 * and TextOf move strings into and out of the blocks used for that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/ansi.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/testing/headless_session.h"
#include "platform/user/tests/recording_window.h"

namespace {

using orv::testing::HeadlessSessionTest;

class GlobalMemoryTest : public HeadlessSessionTest {};

TEST_F(GlobalMemoryTest, BlocksAreZeroedSizedInGranulesAndLockCounted) {
  // Ten bytes are rounded up to one 32-byte granule. GHND asks for moveable, zeroed memory, and
  // the zeroing covers the whole granule, not just the ten bytes requested.
  HGLOBAL block = GlobalAlloc(GHND, 10);
  ASSERT_TRUE(block);
  EXPECT_EQ(GlobalSize(block), 32u);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::count(bytes, bytes + 32, 0), 32);
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  // Two locks take two unlocks: the first answers TRUE because the count only falls from 2 to 1,
  // the second FALSE because it reaches 0. A further unlock leaves it at 0.
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block));
  // GlobalFree answers null on success and the handle itself on failure, so a second free gives
  // the handle back. The stale handle then locks as null and has size 0.
  EXPECT_EQ(GlobalFree(block), HGLOBAL());
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  // Fixed memory has no lock count.
  HGLOBAL fixed = GlobalAlloc(GPTR, 100);
  EXPECT_NE(GlobalLock(fixed), nullptr);
  EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u);
  // Both refusals give a null handle: a fixed block of no bytes, and a request for 16 MB
  // (0x1000000).
  EXPECT_FALSE(GlobalAlloc(GMEM_FIXED, 0));
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, 0x1000000));
}

TEST_F(GlobalMemoryTest, ReAllocKeepsTheBytesAndNeverMovesALockedBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::memcpy(GlobalLock(block), "keep", 5);
  // Locked: it may shrink or grow within its granule, not past it.
  EXPECT_EQ(GlobalReAlloc(block, 30, 0), block);
  // 30 bytes still fit the 32-byte granule, but 100 need 128. Moving the block would leave the
  // locked pointer dangling, so even GMEM_MOVEABLE does not permit it.
  EXPECT_FALSE(GlobalReAlloc(block, 100, GMEM_MOVEABLE));
  GlobalUnlock(block);
  EXPECT_EQ(GlobalReAlloc(block, 100, 0), block);
  EXPECT_EQ(GlobalSize(block), 128u);
  auto* bytes = static_cast<char*>(GlobalLock(block));
  EXPECT_STREQ(bytes, "keep");
  // The end of the grown part reads as zero although the call did not pass GMEM_ZEROINIT.
  EXPECT_EQ(bytes[127], 0);
  GlobalUnlock(block);
  // Size 0 discards a moveable block; it keeps its handle and may come back.
  EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
  EXPECT_NE(GlobalFlags(block) & GMEM_DISCARDED, 0u);
  // A discarded block has a handle but no memory, so it locks as null until a reallocation gives
  // it bytes again.
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), block);
  EXPECT_NE(GlobalLock(block), nullptr);
  // A fixed block moves only when asked to.
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 32);
  EXPECT_FALSE(GlobalReAlloc(fixed, 64, 0));
  EXPECT_EQ(GlobalReAlloc(fixed, 64, GMEM_MOVEABLE), fixed);
  // With GMEM_MODIFY only the flags change and the size argument is ignored, so the 0 here does
  // not discard the block.
  EXPECT_EQ(GlobalReAlloc(fixed, 0, GMEM_MODIFY | GMEM_SHARE), fixed);
  EXPECT_NE(GlobalFlags(fixed) & GMEM_SHARE, 0u);
}

TEST_F(GlobalMemoryTest, AResourceHandleLocksAsItsBytes) {
  home_.InstallModule("MENUTEST.DLL");
  HINSTANCE module = LoadLibrary("MENUTEST.DLL");
  // LoadLibrary reports failure as a value below 32, so comparing with null would not be enough.
  ASSERT_GE(module.value(), 32);
  HRSRC found = FindResource(module, MAKEINTRESOURCE(100), RT_MENU);
  HGLOBAL loaded = LoadResource(module, found);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(GlobalLock(loaded), LockResource(loaded));
  EXPECT_EQ(GlobalSize(loaded), SizeofResource(module, found));
  EXPECT_EQ(GlobalFree(loaded), HGLOBAL());
  EXPECT_EQ(LockResource(loaded), nullptr);
  FreeLibrary(module);
}

class ClipboardTest : public HeadlessSessionTest {
protected:
  // Makes an unlocked moveable block with the text and its terminator. The caller owns it until
  // SetClipboardData accepts it.
  static HGLOBAL Text(const char* text) {
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(std::strlen(text) + 1));
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    return block;
  }
  // Copies the text out before unlocking. The scan is bounded by the block's size, since the block
  // may lack a terminator, and a handle that does not lock reads as an empty string.
  static std::string TextOf(HANDLE data) {
    HGLOBAL block(data);
    const char* text = static_cast<const char*>(GlobalLock(block));
    std::string out = text != nullptr ? std::string(text, strnlen(text, GlobalSize(block))) : "";
    GlobalUnlock(block);
    return out;
  }
  RecordingWindows windows_;
};

TEST_F(ClipboardTest, TextGoesRoundAndAnswersAsOemTextToo) {
  HWND writer = windows_.Create("Writer", WS_OVERLAPPED, 0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(writer));
  EXPECT_EQ(GetOpenClipboardWindow(), writer);
  ASSERT_TRUE(EmptyClipboard());
  // The two escaped bytes lie outside ASCII, where the ANSI and OEM character sets can differ;
  // plain ASCII could not reveal a missing conversion.
  const char ansi[] = "Caf\xE9 \xC4";
  HGLOBAL text = Text(ansi);
  // On success the clipboard owns the block, so the test must not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), HANDLE(text));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(GetOpenClipboardWindow());
  // Ownership comes from emptying the clipboard and outlasts closing it, unlike the open window.
  EXPECT_EQ(GetClipboardOwner(), writer);

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  // Only CF_TEXT was set; CF_OEMTEXT is the second format, derived from it.
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_FALSE(GetClipboardData(CF_TEXT));  // not open

  HWND reader = windows_.Create("Reader", WS_OVERLAPPED, 0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_FALSE(OpenClipboard(writer));
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), CF_OEMTEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_OEMTEXT), 0);
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), ansi);
  char oem[sizeof ansi];
  AnsiToOem(ansi, oem);
  EXPECT_EQ(TextOf(GetClipboardData(CF_OEMTEXT)), oem);
  UINT wanted[] = {CF_DIB, CF_OEMTEXT, CF_TEXT};
  // The order of the list decides, not the order on the clipboard: CF_DIB is absent, so CF_OEMTEXT
  // in second place wins over CF_TEXT.
  EXPECT_EQ(GetPriorityClipboardFormat(wanted, 3), static_cast<int>(CF_OEMTEXT));
  CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingTellsThePreviousOwnerAndFreesTheData) {
  HWND first = windows_.Create("First", WS_OVERLAPPED, 0, 0, 100, 100);
  HWND second = windows_.Create("Second", WS_OVERLAPPED, 0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(first));
  EmptyClipboard();
  HGLOBAL text = Text("one");
  SetClipboardData(CF_TEXT, text);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
  EXPECT_EQ(windows_.Count(first, WM_DESTROYCLIPBOARD), 0);

  ASSERT_TRUE(OpenClipboard(second));
  ASSERT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_EQ(windows_.Count(first, WM_DESTROYCLIPBOARD), 1);
  EXPECT_EQ(GetClipboardOwner(), second);
  EXPECT_EQ(CountClipboardFormats(), 0);
  // The size of 0 and the failing GetObject show that emptying released both the memory block and
  // the GDI bitmap.
  EXPECT_EQ(GlobalSize(text), 0u);
  BITMAP record{};
  EXPECT_EQ(GetObject(bitmap, sizeof record, &record), 0);
  // Without opening, the clipboard cannot be changed.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(SetClipboardData(CF_TEXT, Text("x")));
}

TEST_F(ClipboardTest, APackedDibIsGlobalMemoryAndDelayedFormatsAreRenderedOnRequest) {
  HWND owner = windows_.Create("Owner", WS_OVERLAPPED, 0, 0, 100, 100);
  UINT custom = RegisterClipboardFormat("Orvanta Cue");
  EXPECT_GE(custom, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("ORVANTA CUE"), custom);
  EXPECT_NE(RegisterClipboardFormat("Other"), custom);
  char name[32] = "";
  // The answer is the length without the terminator: "Orvanta Cue" has 11 characters. Predefined
  // formats such as CF_TEXT have no registered name and answer 0.
  EXPECT_EQ(GetClipboardFormatName(custom, name, sizeof name), 11);
  EXPECT_STREQ(name, "Orvanta Cue");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);

  // This runs inside GetClipboardData, while the clipboard is already open, so it sets the data
  // without opening or emptying first.
  windows_.On(WM_RENDERFORMAT, [](HWND, UINT, WPARAM format, LPARAM) -> std::optional<LRESULT> {
    SetClipboardData(format, Text("rendered"));
    return 0;
  });
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // One 24-bit pixel takes 3 bytes, and DIB rows are padded to a multiple of 4, hence the 4 bytes
  // after the header.
  HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + 4);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 1;
  header->biHeight = 1;
  header->biPlanes = 1;
  header->biBitCount = 24;
  GlobalUnlock(dib);
  SetClipboardData(CF_DIB, dib);
  // A null handle only promises the format; the owner is asked for it when somebody first wants
  // the data.
  SetClipboardData(custom, nullptr);
  CloseClipboard();

  // The clipboard hands back the very block it was given.
  ASSERT_TRUE(OpenClipboard(owner));
  HGLOBAL got(GetClipboardData(CF_DIB));
  EXPECT_EQ(got, dib);
  EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(GlobalLock(got))->biBitCount, 24);
  GlobalUnlock(got);
  EXPECT_EQ(TextOf(GetClipboardData(custom)), "rendered");
  EXPECT_EQ(windows_.Count(owner, WM_RENDERFORMAT), 1);
  // The rendered block is kept, so a second request does not ask the owner again and the count
  // stays at 1.
  EXPECT_EQ(TextOf(GetClipboardData(custom)), "rendered");
  EXPECT_EQ(windows_.Count(owner, WM_RENDERFORMAT), 1);
  CloseClipboard();
}

}  // namespace
