// The TV module in a running system: a test home with the shell, the device manager, the real TV
// drivers on the simulated board and ORVTV.DLL, the world's channels, and the shell started as a
// task of the headless session on a 24-bit screen.
#pragma once

#include <string>
#include <vector>

#include "devmgr/testkit/devmgr_fixture.h"
#include "outside/overlay/overlay_board.h"
#include "platform/gdi/engine/surface.h"
#include "tv/tvmdl/tv.h"

class CActor;
class CRemoteKeyView;

namespace orv::tvtest {

class TvShellTest : public orv::testkit::DevMgrTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Starts ORVSHELL and runs the session until it waits.
  void StartShell();
  void EndShell();
  HWND ShellWindow() const;
  CRemoteKeyView* View() const;
  // The bar's button windows, left to right; the first is Off, the second TV.
  std::vector<HWND> Buttons() const;
  HWND TvButton() const;
  // A click in the middle of the window, press and release each in their turn, the button held
  // for `hold` milliseconds.
  void ClickWindow(HWND hwnd, DWORD hold = 0);
  // The shell's TV module, or null.
  CTv* Tv() const;
  // The module's panel's actor window, or null.
  CActor* Actor() const;
  // The screen point of an element of the current panel (its centre).
  CPoint ElementCentre(WORD id) const;

  static orv::outside::OverlayBoard& Board() { return orv::outside::TheOverlayBoard(); }
  // The frequency the board's tuner is on, and whether it shows a picture.
  static DWORD Tuned() { return Board().state().frequency; }
  static bool VideoOn() { return Board().state().video_on; }

  // Whether the composed screen shows a picture at the point: the framebuffer holds the key
  // colour there and the presented screen does not.
  bool PictureAt(const orv::gfx::Surface& composed, int x, int y);
  // Whether every point of a grid over the rectangle shows the picture / shows the framebuffer.
  bool PictureOver(const RECT& rect);
  bool NoPictureOver(const RECT& rect);

  // The station keys of the stored channel list, in order, with their names.
  std::vector<std::string> StationNames() const;
  // The world's channels by name, and the frequency of one.
  static DWORD FrequencyOf(const std::string& name);

  // The first switch-on of the home: the search panel finds the world's channels.
  void SwitchOnFirstTime();
  // TV switched on (with its list), and the panel shown.
  void SwitchOn();
  void SwitchOff();

  int ReadWordItem(const char* key) const;
};

}  // namespace orv::tvtest
