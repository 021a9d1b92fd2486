/*
 * Drives the AVIVideo device through mciSendCommand and checks its answers, the pixels on screen
 * and the notices that reach a window. The fixture writes a ten-frame clip to drive C, opens it,
 * gives it a window and counts in frames, so a position p before the end should show grey p * 20.
 * Tests move playback with Advance, then ask for status or pump messages before they look at
 * pixels or notices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/testing/headless_session.h"
#include "platform/vfw/avi_format.h"
#include "platform/vfw/tests/grey_clip.h"
#include "platform/vfw/vfw.h"

namespace {

// Outlives each test, so SetUp empties it. An entry holds the notice's result code and the device
// id, in the order ScreenProc gets them.
std::vector<std::pair<WPARAM, LPARAM>> g_notices;

LRESULT CALLBACK ScreenProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MM_MCINOTIFY) g_notices.emplace_back(wparam, lparam);
  return DefWindowProc(window, message, wparam, lparam);
}

using orv::vfw::testing::GreyClip;

class AviVideoTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    const std::vector<std::uint8_t> clip = GreyClip();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // MCI_OPEN reads the file.
    std::ofstream(home_.OnC("GREY.AVI"), std::ios::binary)
        .write(reinterpret_cast<const char*>(clip.data()), static_cast<std::streamsize>(clip.size()));
    WNDCLASS window_class{};
    window_class.lpfnWndProc = &ScreenProc;
    window_class.lpszClassName = "AviVideoScreen";
    RegisterClass(&window_class);
    screen_ = CreateWindow("AviVideoScreen", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
    PumpUntilIdle();
    g_notices.clear();
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "avivideo";
    open.lpstrElementName = R"(C:\GREY.AVI)";
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    id_ = open.wDeviceID;
    MCI_DGV_WINDOW_PARMS window{};
    window.hWnd = screen_;
    ASSERT_EQ(Send(MCI_WINDOW, MCI_DGV_WINDOW_HWND, &window), 0u);
    // The destination covers pixels 10 to 29 both ways. The window is a popup at the screen's
    // origin, so the same numbers hold on the screen and Shown's (20, 20) lies inside.
    MCI_DGV_RECT_PARMS put{};
    SetRect(&put.rc, 10, 10, 20, 20);  // left, top, width, height
    ASSERT_EQ(Send(MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, &put), 0u);
    MCI_SET_PARMS set{0, MCI_FORMAT_FRAMES, 0};
    ASSERT_EQ(Send(MCI_SET, MCI_SET_TIME_FORMAT, &set), 0u);
  }
  void TearDown() override {
    // The id stays 0 when the open fails, and then there is nothing to close. The device goes
    // before the session it belongs to.
    if (id_ != 0) mciSendCommand(id_, MCI_CLOSE, 0, 0);
    HeadlessSessionTest::TearDown();
  }
  template <class Record>
  MCIERROR Send(UINT message, DWORD flags, Record* record) {
    return mciSendCommand(id_, message, flags, reinterpret_cast<DWORD_PTR>(record));
  }
  DWORD Status(DWORD item) {
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    EXPECT_EQ(Send(MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
    return status.dwReturn;
  }
  // The grey level shown in the destination rectangle.
  int Shown() {
    // Pumping first lets pending drawing reach the screen. The three channels of a grey are equal,
    // so the low byte is the level.
    PumpUntilIdle();
    return static_cast<int>(PixelAt(20, 20) & 0xFF);
  }

  HWND screen_;
  MCIDEVICEID id_ = 0;
};

TEST_F(AviVideoTest, PlaysFromAndToOnTheClockAndNotifies) {
  EXPECT_EQ(Status(MCI_STATUS_LENGTH), 10u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
  MCI_PLAY_PARMS play{screen_.value(), 2, 6};
  ASSERT_EQ(Send(MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, &play), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PLAY);
  EXPECT_EQ(Shown(), 40);
  // 250 ms at 10 frames a second is 2.5 frames; only whole ones count, so 2 becomes 4.
  Advance(250);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 4u);
  EXPECT_EQ(Shown(), 80);
  EXPECT_TRUE(g_notices.empty());
  // 500 ms would lead from 2 to 7, but play stops at the `to` position, 6.
  Advance(250);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 6u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
  PumpUntilIdle();
  EXPECT_EQ(g_notices, (std::vector<std::pair<WPARAM, LPARAM>>{{MCI_NOTIFY_SUCCESSFUL, id_}}));

  // In milliseconds the same positions are 100 ms apart.
  MCI_SET_PARMS set{0, MCI_FORMAT_MILLISECONDS, 0};
  ASSERT_EQ(Send(MCI_SET, MCI_SET_TIME_FORMAT, &set), 0u);
  EXPECT_EQ(Status(MCI_STATUS_LENGTH), 1000u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 600u);
  // The clip lasts 1000 ms, so an end of 2000 is refused rather than cut to the length.
  play = {screen_.value(), 0, 2000};
  EXPECT_EQ(Send(MCI_PLAY, MCI_FROM | MCI_TO, &play), MCIERR_OUTOFRANGE);
}

TEST_F(AviVideoTest, ReversePauseResumeStopAndAbortedNotice) {
  MCI_SEEK_PARMS seek{0, 0};
  ASSERT_EQ(Send(MCI_SEEK, MCI_SEEK_TO_END, &seek), 0u);
  // The end position is the frame count, one past the last frame's number, 9; the picture stays 9
  // * 20 = 180.
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 10u);
  EXPECT_EQ(Shown(), 180);  // the last frame stands at the end
  MCI_PLAY_PARMS play{screen_.value(), 0, 0};
  ASSERT_EQ(Send(MCI_PLAY, MCI_NOTIFY | MCI_DGV_PLAY_REVERSE, &play), 0u);
  // 3.5 frames back from 10: three whole frames have passed, which gives 7.
  Advance(350);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 7u);
  // The record type is spelled out because a null pointer gives the template nothing to deduce it
  // from.
  ASSERT_EQ(Send<MCI_GENERIC_PARMS>(MCI_PAUSE, 0, nullptr), 0u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_PAUSE);
  Advance(500);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 7u);
  PumpUntilIdle();
  EXPECT_EQ(g_notices, (std::vector<std::pair<WPARAM, LPARAM>>{{MCI_NOTIFY_ABORTED, id_}}));
  ASSERT_EQ(Send<MCI_GENERIC_PARMS>(MCI_RESUME, 0, nullptr), 0u);
  // Resuming keeps the direction and starts from 7 afresh: 2.5 frames give 5. Had the half frame
  // before the pause counted, 600 ms in all would give 4.
  Advance(250);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 5u);
  EXPECT_EQ(Shown(), 100);
  ASSERT_EQ(Send<MCI_GENERIC_PARMS>(MCI_STOP, 0, nullptr), 0u);
  Advance(500);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 5u);
  EXPECT_EQ(Status(MCI_STATUS_MODE), MCI_MODE_STOP);
}

TEST_F(AviVideoTest, SeekStepWhereAndUpdate) {
  MCI_SEEK_PARMS seek{0, 3};
  ASSERT_EQ(Send(MCI_SEEK, MCI_TO, &seek), 0u);
  EXPECT_EQ(Shown(), 60);
  // 10 is still a valid position, the end; 11 is not. The refused seek leaves the position at 3,
  // from which the step below reaches 5.
  seek.dwTo = 11;
  EXPECT_EQ(Send(MCI_SEEK, MCI_TO, &seek), MCIERR_OUTOFRANGE);
  MCI_DGV_STEP_PARMS step{0, 2};
  ASSERT_EQ(Send(MCI_STEP, MCI_DGV_STEP_FRAMES, &step), 0u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 5u);
  // Without MCI_DGV_STEP_FRAMES the record's count of 2 is ignored and the step is one frame.
  ASSERT_EQ(Send(MCI_STEP, MCI_DGV_STEP_REVERSE, &step), 0u);
  EXPECT_EQ(Status(MCI_STATUS_POSITION), 4u);
  EXPECT_EQ(Shown(), 80);

  MCI_DGV_RECT_PARMS where{};
  ASSERT_EQ(Send(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where), 0u);
  EXPECT_EQ(where.rc.right, 4);
  EXPECT_EQ(where.rc.bottom, 4);
  ASSERT_EQ(Send(MCI_WHERE, MCI_DGV_WHERE_DESTINATION, &where), 0u);
  EXPECT_EQ(where.rc.left, 10);
  // This is the width given to MCI_PUT, not the right edge, which would be 30.
  EXPECT_EQ(where.rc.right, 20);

  // An update draws into the DC it is given, at the destination.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  SelectObject(memory, bitmap);
  MCI_DGV_UPDATE_PARMS update{};
  update.hDC = memory;
  ASSERT_EQ(Send(MCI_UPDATE, MCI_DGV_UPDATE_HDC, &update), 0u);
  // Frame 4 is grey 80. (15, 15) lies inside the destination and (5, 5) outside it, where the
  // update must draw nothing.
  EXPECT_EQ(GetPixel(memory, 15, 15), RGB(80, 80, 80));
  EXPECT_EQ(GetPixel(memory, 5, 5), RGB(0, 0, 0));
  DeleteDC(memory);
  DeleteObject(bitmap);
}

TEST_F(AviVideoTest, OpenRefusesMissingAndDamagedFiles) {
  home_.WriteFile("BAD.AVI", "RIFF\x04\0\0\0AVI ");
  struct Case {
    const char* file;
    MCIERROR error;
  };
  for (const Case& c : {Case{R"(C:\NONE.AVI)", MCIERR_FILE_NOT_FOUND}, Case{R"(C:\BAD.AVI)", MCIERR_INVALID_FILE}}) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "AVIVideo";
    open.lpstrElementName = c.file;
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), c.error)
        << c.file;
  }
  MCI_OPEN_PARMS open{};
  // The element flag is left out, so the device must ask for a name.
  open.lpstrDeviceType = "AVIVideo";
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), MCIERR_FILENAME_REQUIRED);
}

}  // namespace
