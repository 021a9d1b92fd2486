// The page handed on through CDevvt: text and bitmap on the clipboard, TELETEXT.TXT in the
// recording directory, and the page window's double click.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drivers/vtext/qxvtext/text/page_to_text.h"
#include "drivers/vtext/tests/qxvtext_fixture.h"
#include "outside/printer/default_printer.h"
#include "platform/present/presenter.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/global.h"

namespace orv::testkit {
namespace {

constexpr DWORD kTextToClipboard = 0x101;
constexpr DWORD kBitmapToClipboard = 0x102;
constexpr DWORD kTextToFile = 0x201;
constexpr DWORD kPrint = 0x802;

class QxvtextOutputTest : public QxvtextTest {
protected:
  CDevvt& ShowFirstPage() {
    Tune(1);
    CDevvt& vt = OpenVt();
    window_ = PlaceWindow(vt);
    Advance(3000);
    EXPECT_TRUE(Has(TakeEvents(), {QXEVNT_VT_PAGEUPDATE, 100, 0}));
    return vt;
  }
  void RecordingPath(const char* path) { WriteString("\\users\\default\\orv\\recording\\path", path); }
  std::uintmax_t SizeOnC(const char* file) const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(home_.OnC(file), error);
    return error ? 0 : size;
  }
  HWND window_;
};

TEST_F(QxvtextOutputTest, TextAppendedToTheTeletextFile) {
  CDevvt& vt = ShowFirstPage();
  std::filesystem::create_directories(home_.OnC("REC"));
  RecordingPath("C:\\REC\\");
  EXPECT_EQ(vt.Record(kTextToFile, 0, 0), QX_OK);
  EXPECT_EQ(SizeOnC("REC\\TELETEXT.TXT"), 1008u);
  EXPECT_EQ(vt.Record(kTextToFile, 0, 0), QX_OK);
  EXPECT_EQ(SizeOnC("REC\\TELETEXT.TXT"), 2016u);
  const std::string text = home_.ReadFile("REC\\TELETEXT.TXT");
  EXPECT_EQ(text.substr(0, 1008), text.substr(1008));
  EXPECT_EQ(text.substr(0, 8), std::string(8, ' '));
  EXPECT_EQ(text.substr(40, 2), "\r\n");
  // Shift and a double click append the page too.
  SendMessage(window_, WM_LBUTTONDBLCLK, MK_SHIFT, MAKELPARAM(10, 10));
  EXPECT_EQ(SizeOnC("REC\\TELETEXT.TXT"), 3024u);
  // Without a recording directory the file goes to C:; a directory that is not there fails.
  CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_DELETE, nullptr, 0);
  EXPECT_EQ(vt.Record(kTextToFile, 0, 0), QX_OK);
  EXPECT_EQ(SizeOnC("TELETEXT.TXT"), 1008u);
  RecordingPath("C:\\NOWHERE");
  EXPECT_EQ(vt.Record(kTextToFile, 0, 0), QX_ERROR_FAILED);
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("NOWHERE")));
  // A disk that fills during the write: no half record stays, and the call says so.
  RecordingPath("C:\\REC");
  orv::dos::testing::FailWritesAfter(500);
  EXPECT_EQ(vt.Record(kTextToFile, 0, 0), QX_ERROR_FAILED);
  orv::dos::testing::FailWritesAfter(-1);
  EXPECT_EQ(SizeOnC("REC\\TELETEXT.TXT"), 3024u);
}

TEST_F(QxvtextOutputTest, TextAndBitmapOnTheClipboard) {
  CDevvt& vt = ShowFirstPage();
  ASSERT_EQ(vt.Record(kTextToClipboard, 0, 0), QX_OK);
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HGLOBAL block(GetClipboardData(CF_OEMTEXT).value());
  ASSERT_TRUE(block);
  EXPECT_GE(GlobalSize(block), static_cast<DWORD>(qxvtext::kPageTextBuffer));
  const char* text = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(std::strlen(text), 1008u);
  GlobalUnlock(block);
  CloseClipboard();

  // The bitmap: 41 by 25 cells of the window's 8 by 16.
  ASSERT_EQ(vt.Record(kBitmapToClipboard, 0, 0), QX_OK);
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HBITMAP bitmap(GetClipboardData(CF_BITMAP).value());
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 41 * 8);
  EXPECT_EQ(info.bmHeight, 25 * 16);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
  CloseClipboard();

  // A clipboard another window holds open refuses both; the call says so.
  ASSERT_TRUE(OpenClipboard(parent_));
  EXPECT_EQ(vt.Record(kTextToClipboard, 0, 0), QX_ERROR_FAILED);
  EXPECT_EQ(vt.Record(kBitmapToClipboard, 0, 0), QX_ERROR_FAILED);
  CloseClipboard();
  // Both flags in one call put both out.
  EXPECT_EQ(vt.Record(0x103, 0, 0), QX_OK);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  // The session's end leaves what the clipboard holds: it is emptied here.
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(QxvtextOutputTest, PrintedOnTheDefaultPrinter) {
  CDevvt& vt = ShowFirstPage();
  // Without a default printer nothing is printed, and the call says so.
  EXPECT_EQ(vt.Record(kPrint, 0, 0), QX_ERROR_FAILED);
  orv::outside::DefaultPrinter& printer = orv::outside::TheDefaultPrinter();
  printer.Install();
  ASSERT_EQ(vt.Record(kPrint, 0, 0), QX_OK);
  ASSERT_EQ(printer.Log().size(), 1u);
  const orv::outside::PrintedDocument& job = printer.Log().front();
  EXPECT_EQ(job.name, "TELETEXT PAGE PRINT JOB");
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_TRUE(job.ended);
  // The page: black on white over the full width, 9/10 of the width high for the 24 rows.
  const std::filesystem::path png = home_.OnC(job.pages.front().substr(3));
  ASSERT_TRUE(std::filesystem::exists(png)) << png;
  std::filesystem::copy_file(png, std::filesystem::current_path() / "vtext_printed_page.png",
                             std::filesystem::copy_options::overwrite_existing);
  // Ctrl and Shift with the middle button print too; a failing printer prints nothing.
  SendMessage(window_, WM_MBUTTONDOWN, MK_CONTROL | MK_SHIFT | MK_MBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(printer.Log().size(), 2u);
  printer.SetFailing(true);
  EXPECT_EQ(vt.Record(kPrint, 0, 0), QX_ERROR_FAILED);
  EXPECT_EQ(printer.Log().size(), 2u);
  printer.Remove();
}

}  // namespace
}  // namespace orv::testkit
