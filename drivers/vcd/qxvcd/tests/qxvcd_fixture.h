// The fixtures of the QXVCD.DRV tests: the driver loaded by name and enabled for a board, the
// board's MCI devices, and a parent window for the video window.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/qxdrv.h"
#include "devmgr/qxrecords.h"
#include "platform/kernel/module.h"
#include "outside/mpegboard/mpeg_board.h"
#include "platform/testing/headless_session.h"

namespace qxvcd_test {

// List gives its tracks this type so that the order-of-play tests can step through a list with no
// board; PlayFile and Files overwrite it.
constexpr WORD kUnknownType = 99;  // a track the driver skips without opening anything

// The driver calls Notify as a plain function with no fixture pointer, so its events go into
// process-wide lists. This one gets an entry for each QXEVNT_STATE, which the tests count to see
// that play ended once.
inline std::vector<WORD>& States() {
  static std::vector<WORD> states;
  return states;
}

// The position events: the track and the position, "track h:mm:ss".
inline std::vector<std::string>& Positions() {
  static std::vector<std::string> positions;
  return positions;
}

// The callback handed to QxOpen. The code decides how the event is read: a state event is only
// counted, and the record is looked at as a position just for QXEVNT_VCDPOSITION.
inline DWORD Notify(WORD code, QXEVENT* event) {
  if (code == QXEVNT_STATE) States().push_back(code);
  if (code == QXEVNT_VCDPOSITION) {
    const auto* position = reinterpret_cast<const QXPOSITIONEVENT*>(event);
    char text[32];
    // Track 2 at 0 h, 1 min, 5 s becomes "2 0:01:05".
    std::snprintf(text, sizeof text, "%d %d:%02d:%02d", position->second.bTrack, position->second.bHours,
                  position->second.bMinutes, position->second.bSeconds);
    Positions().push_back(text);
  }
  return 0;
}

// A test goes through WriteId, Load, Enable and QxOpen in that order, or calls Open for all four.
// The flags opened_ and enabled_ record how far it got, so that TearDown undoes just those steps.
// A test that closes or disables by itself has to clear the matching flag.
class QxVcdTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("QXLOG.DLL");
    // AVWIN.DLL is left out on purpose: the tests that need the vendor library install it
    // themselves, and one checks what happens without it.
    home_.InstallModule("QXVCD.DRV");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\ORV\r\n");
    config_ = LoadLibrary("ORVCFG.DLL");
    // LoadLibrary reports failure with a value below 32. A fatal failure here skips the test body
    // but TearDown still runs, which is why it checks both handles again.
    ASSERT_GE(config_.value(), 32);
    write_ = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(config_, "CONFIGWRITEITEM"));
    // The lists outlive a test, so without this the checks for exactly one state event would count
    // those of earlier tests.
    States().clear();
    Positions().clear();
  }
  void TearDown() override {
    // Taken down in reverse order: close and disable run code inside the driver, so the driver is
    // freed after them.
    if (opened_) QxClose(Desc(), &device_.device);
    if (driver_.value() >= 32) {
      if (enabled_) disable_(Desc());
      FreeLibrary(driver_);
    }
    if (config_.value() >= 32) FreeLibrary(config_);
    orv::outside::RemoveMpegBoard();
    HeadlessSessionTest::TearDown();
  }

  // Has to come before Enable: an id written while the driver is enabled does not reach the
  // descriptor already filled.
  void WriteId(DWORD id) { write_("\\hardware\\devices\\cd_video\\id", CONFIG_DWORD, &id, sizeof id); }
  void Load() {
    driver_ = LoadLibrary("QXVCD.DRV");
    ASSERT_GE(driver_.value(), 32);
    // The driver's entry points are looked up by ordinal, not by name.
    enable_ = reinterpret_cast<QXENABLEPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
    disable_ = reinterpret_cast<QXDISABLEPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(QX_ORDINAL_DISABLE)));
    query_ = reinterpret_cast<QXQUERYPROC>(GetProcAddress(driver_, MAKEINTRESOURCE(QX_ORDINAL_QUERY)));
    ASSERT_NE(enable_, nullptr);
    ASSERT_NE(disable_, nullptr);
    ASSERT_NE(query_, nullptr);
  }
  // Closes, disables and frees the driver, for the next row of a table.
  void Unload() {
    if (opened_) QxClose(Desc(), &device_.device);
    opened_ = false;
    if (enabled_) disable_(Desc());
    enabled_ = false;
    FreeLibrary(driver_);
    driver_ = HINSTANCE();
  }
  // The descriptor has a variable length, so it lies in a byte buffer. The buffer is not resized
  // after construction, and the pointer stays good for the whole test.
  QXDESC* Desc() { return reinterpret_cast<QXDESC*>(storage_.data()); }
  WORD Enable(const char* name = "video") {
    const WORD result = enable_(name, 3, Desc());
    // A later failed call must not clear the flag, because the driver may still be enabled from an
    // earlier one.
    enabled_ = enabled_ || result == QX_OK;
    return result;
  }
  // Enabled for the board and opened.
  void Open(DWORD id) {
    WriteId(id);
    Load();
    ASSERT_EQ(Enable(), QX_OK);
    ASSERT_EQ(QxOpen(Desc(), &device_.device, &Notify), QX_OK);
    opened_ = true;
  }
  WORD Escape(WORD code, void* in, void* out) { return QxEscape(Desc(), &device_.device, code, in, out); }

  // A list of `count` tracks the driver steps through without a board.
  QXTRCKLST* List(WORD count, WORD start, WORD flags) {
    // Sized in one go before any address is taken; growing tracks_ later would leave pointers_
    // dangling. It also zeroes each record, bPlayed included.
    tracks_.assign(count, QXVIDEOTRACK{});
    pointers_.clear();
    for (auto& track : tracks_) {
      track.nVideoType = kUnknownType;
      pointers_.push_back(&track.track);
    }
    list_ = QXTRCKLST{sizeof(QXTRCKLST), flags, count, start, pointers_.data()};
    return &list_;
  }
  // The track number escape 18 (or 19) moves to; 0 when play ended.
  WORD Step(WORD code = 18) {
    // Preset to a value that is neither a track nor 0, so an escape that leaves `out` alone does
    // not look like the end of play.
    WORD out = 0xFFFF;
    EXPECT_EQ(Escape(code, nullptr, &out), QX_OK);
    return out;
  }

  HINSTANCE config_;
  HINSTANCE driver_;
  CONFIGWRITEITEMPROC write_ = nullptr;
  QXENABLEPROC enable_ = nullptr;
  QXDISABLEPROC disable_ = nullptr;
  QXQUERYPROC query_ = nullptr;
  // Room for 16 functions, more than the 10 the driver lists.
  std::vector<BYTE> storage_ = std::vector<BYTE>(QxDescriptorSize(16));
  bool enabled_ = false;
  bool opened_ = false;
  QXVCDDEVICE device_{};
  std::vector<QXVIDEOTRACK> tracks_;
  std::vector<QXTRACK*> pointers_;
  QXTRCKLST list_{};
};

class QxVcdLargeScreenTest : public QxVcdTest {
protected:
  void SetUp() override {
    // Set before the base SetUp, which starts the session with this screen.
    screen_width_ = 1280;
    screen_height_ = 1024;
    QxVcdTest::SetUp();
  }
};

class QxVcdBoardTest : public QxVcdTest {
protected:
  // The board and AVWIN.DLL must be there before Open, since enabling for board 0xA004 loads that
  // library.
  void OpenBoard(DWORD id) {
    orv::outside::InstallMpegBoard(id);
    home_.InstallModule("AVWIN.DLL");
    Open(id);
  }
  // Plays one MPEG file track.
  WORD PlayFile() {
    QXTRCKLST* list = List(1, 1, QX_TL_PLAYNORMAL);
    tracks_[0].nVideoType = VEXA_ORV_VIDEOTYPE_MPEG_FILE;
    std::snprintf(tracks_[0].szFileName, sizeof tracks_[0].szFileName, "C:\\ORV\\CLIP.MPG");
    // At 25 frames a second, 250 frames are the 10 seconds set below.
    tracks_[0].dwEndFrame = 250;
    tracks_[0].track.bSeconds = 10;
    return QxPlay(Desc(), &device_.device, list);
  }
  // A list of `count` MPEG files of `frames` frames (a second each 25 frames).
  QXTRCKLST* Files(WORD count, DWORD frames, WORD flags = QX_TL_PLAYNORMAL) {
    QXTRCKLST* list = List(count, 1, flags);
    for (WORD i = 0; i < count; ++i) {
      QXVIDEOTRACK& track = tracks_[i];
      track.nVideoType = VEXA_ORV_VIDEOTYPE_MPEG_FILE;
      std::snprintf(track.szFileName, sizeof track.szFileName, "C:\\ORV\\CLIP%d.MPG", i + 1);
      track.track.bTrack = static_cast<BYTE>(i + 1);
      track.dwEndFrame = frames;
      // Whole seconds only: 1600 frames are 64 seconds, stored as 1 minute and 4 seconds.
      track.track.bSeconds = static_cast<BYTE>(frames / 25 % 60);
      track.track.bMinutes = static_cast<BYTE>(frames / 25 / 60);
    }
    return list;
  }
  // The MCI commands `message` of the log, each as its record.
  std::vector<std::string> Records(UINT message) {
    std::vector<std::string> records;
    for (const auto& command : orv::outside::MpegBoardLog()) {
      if (command.message == message) records.push_back(command.record);
    }
    return records;
  }
  // One line for each command: the message as four hex digits, the flags in hex, then the record
  // if there is one. A command without a record gives "0806 1" with no space at the end.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (const auto& command : orv::outside::MpegBoardLog()) {
      char head[32];
      std::snprintf(head, sizeof head, "%04X %lX", command.message, static_cast<unsigned long>(command.flags));
      lines.push_back(std::string(head) + (command.record.empty() ? "" : " " + command.record));
    }
    return lines;
  }
};

class QxVcdWindowTest : public QxVcdBoardTest {
protected:
  void SetUp() override {
    QxVcdBoardTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.lpszClassName = "VcdParent";
    RegisterClass(&wc);
    // A popup without a border at 0,0 has its client area at the screen's origin, so the rectangle
    // given to Place can be compared directly with the screen coordinates from Rect.
    parent_ = CreateWindow("VcdParent", "Orvanta-Manager Shell", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
    ParentMessages().clear();
  }
  void TearDown() override {
    QxVcdBoardTest::TearDown();
  }
  static std::vector<UINT>& ParentMessages() {
    static std::vector<UINT> messages;
    return messages;
  }
  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Just button presses are kept, so paint and size messages do not disturb the comparison.
    if (message == WM_LBUTTONDOWN) ParentMessages().push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  void WriteTvOut(WORD mode) { write_("\\hardware\\devices\\common\\tvout", CONFIG_WORD, &mode, sizeof mode); }
  WORD Place(int x1, int y1, int x2, int y2, WORD show = 1) {
    // The record takes both x values first and then both y values, unlike the parameters, which
    // come as corner pairs.
    QXVIDEORECT rect{sizeof(QXVIDEORECT), static_cast<WORD>(x1), static_cast<WORD>(x2), static_cast<WORD>(y1),
                     static_cast<WORD>(y2), show, parent_, HWND()};
    return QxSetVideoRect(Desc(), &device_.device, &rect);
  }
  // The parent is created without children, so its first child is the video window once Place has
  // moved it there. Before that the result is null.
  HWND Video() { return GetWindow(parent_, GW_CHILD); }
  RECT Rect() {
    RECT rect{};
    GetWindowRect(Video(), &rect);
    return rect;
  }
  HWND parent_;
};

}  // namespace qxvcd_test
