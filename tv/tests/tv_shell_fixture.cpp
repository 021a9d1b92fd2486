/*
 * Prepares a home directory with configuration, program modules and a test board, runs the shell
 * in it and drives it through posted input and an advanced clock. SetUp leaves the shell stopped;
 * the first switch-on starts it, and later switches click or hold the same button. The lookups go
 * from the shell's window to its view, the TV module and the panel, and give null or an empty
 * result when a link is absent. Whether the picture is visible is decided by comparing the
 * composed screen with the pixels beneath it. TearDown closes the shell before the base fixture is
 * taken down.
 */
#include "tv/tests/tv_shell_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/dev_callbacks.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "orvactor/actor/actor.h"
#include "platform/classlib/wnd.h"
#include "platform/gdi/dc.h"
#include "common/actormdl/actormdl.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/user/display.h"
#include "shell/mediavw/mediavw.h"
#include "shell/modulmgr/modulmgr.h"

namespace orv::tvtest {

namespace fs = std::filesystem;

namespace {

// ORVTV.DLL is not in this list because SetUp links it separately.
constexpr const char* kDeliverables[] = {"ORVCFG.DLL",  "QX_SETNG.DLL", "QXINIT.DLL",  "QXLOG.DLL",   "QXRGSTR.DLL",
                                         "ORVDMGR.DLL", "ORVACTOR.DLL", "ORVSHELL.EXE", "ORVICON.DLL", "ORVBCKG.DLL",
                                         "ORVADD.EXE",  "QXTV.DRV",     "QXSWITCH.DLL", "QXTV_DM.DLL"};

// Two bands over the world's channels.
constexpr char kChannelTable[] =
    "[Default]\r\nChannelEntries=2\r\nChannel1=E E 5 12 175250 7000\r\nChannel2=E E 25 26 503250 8000\r\n";

// Reads in binary mode, so line ends stay as they are in the file. A file that cannot be opened
// gives an empty string.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The home's files are written before the base set-up and the store items after it. As the shell
// is not started here, a derived SetUp can still change the store before the module reads it.
void TvShellTest::SetUp() {
  home_.WriteFile("WINDOWS\\ORVCFG.INI",
                  "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\ORV\r\nAppPath=C:\\ORV\r\n"
                  "RecPath=C:\\ORV\\RECORD\r\n[Locale]\r\nLanguage=English\r\n");
  home_.WriteFile("ORV\\RECORD\\.keep", "");
  home_.WriteFile("WINDOWS\\VexaTV.DAT", kChannelTable);
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI",
                  "[TV]\r\nPresent=1\r\nTuner=1\r\nStandard=1\r\nKeyIndexColor=192,220,192\r\nMaxWidth=768\r\n"
                  "MaxHeight=576\r\n");
  home_.WriteFile("ORV\\DEMO\\WORLD.INI", ReadSource("outside/world/WORLD.INI"));
  DevMgrTest::SetUp();
  // TearDown sets the depth back to 8. The snapshot test relies on the 24 bits.
  orv::gdi::SetScreenBitsPerPixel(24);
  for (const char* file : kDeliverables) home_.InstallModule(file);
  // The real module library, not the shell tests' stand-in of the same name.
  const fs::path library = home_.OnC("ORV") / "ORVTV.DLL";
  // Creating the link throws if the name is taken, so an existing file is removed first. With the
  // error code, the removal itself does not throw.
  std::error_code error;
  fs::remove(library, error);
  fs::create_symlink(fs::path(ORV_PROGRAM_DIR) / "ORVTV.DLL", library);

  const char* recording = "C:\\ORV\\RECORD";
  // The length leaves out the terminating zero, so readers have to supply their own.
  CONFIGWRITEITEM("\\users\\default\\orv\\recording\\path", CONFIG_STRING, recording,
                  static_cast<WORD>(std::strlen(recording)));
  WriteDeviceKey("tv", "tv", "QXTV.DRV");
  // A test that overwrites this id with 0 before the shell starts gets the driver's demo stations
  // instead of the board's channels.
  DWORD board = 0x8513;
  CONFIGWRITEITEM("\\hardware\\devices\\tv\\id", CONFIG_DWORD, &board, sizeof board);
  WriteWord("\\hardware\\devices\\common\\talk", 2);
  WriteWord("\\software\\orv\\tv\\prio\\sound", 1);
  WriteWord("\\software\\orv\\tv\\prio\\video", 3);
  CONFIGFLUSH();
  Board().Install();
}

// The shell goes first, while the home, the board and the screen depth it runs with are still in
// place.
void TvShellTest::TearDown() {
  EndShell();
  orv::gdi::SetScreenBitsPerPixel(8);
  DevMgrTest::TearDown();
}

// The result of the start is not checked here; a shell that failed to come up shows as a missing
// TV button in SwitchOnFirstTime.
void TvShellTest::StartShell() {
  WinExec("ORVSHELL", SW_SHOWNORMAL);
  PumpUntilIdle();
}

// Does nothing without a session or a shell window, so TearDown can call it after a test that
// never started the shell. The close is posted, and pumping lets the shell finish it.
void TvShellTest::EndShell() {
  if (!Session::Running()) return;
  const HWND shell = ShellWindow();
  if (!shell) return;
  PostMessage(shell, WM_CLOSE, 0, 0);
  PumpUntilIdle();
}

HWND TvShellTest::ShellWindow() const { return FindWindow(nullptr, "Orvanta-Manager Shell"); }

CRemoteKeyView* TvShellTest::View() const {
  return dynamic_cast<CRemoteKeyView*>(CWnd::FromHandlePermanent(ShellWindow()));
}

// Collects the visible top-level windows whose title starts with the 22 characters of the button
// name, whatever follows them. Buttons hidden with the bar are therefore missing from the result.
std::vector<HWND> TvShellTest::Buttons() const {
  std::vector<HWND> found;
  for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    char title[64] = "";
    GetWindowText(hwnd, title, sizeof title);
    if (std::strncmp(title, "Orvanta-Manager Button", 22) != 0 || !IsWindowVisible(hwnd)) continue;
    found.push_back(hwnd);
  }
  // The windows were found in stacking order, which changes; sorting by left edge gives an index a
  // fixed meaning.
  std::sort(found.begin(), found.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return found;
}

// On a new home's bar Off stands leftmost and TV second. With fewer than two visible buttons the
// handle is null.
HWND TvShellTest::TvButton() const {
  const auto buttons = Buttons();
  return buttons.size() >= 2 ? buttons[1] : HWND();
}

// The cursor moves to the window's middle first. The queue is pumped after each event, so the
// press is handled before the release is posted.
void TvShellTest::ClickWindow(HWND hwnd, DWORD hold) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  MoveMouse(x, y);
  for (auto kind : {present::InputEvent::Kind::ButtonDown, present::InputEvent::Kind::ButtonUp}) {
    present::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = present::InputEvent::kLeft;
    user::PostInput(event);
    PumpUntilIdle();
    // The clock advances between press and release, which is what makes it a hold: SwitchOff
    // passes 2500, and 0 gives a plain click.
    if (kind == present::InputEvent::Kind::ButtonDown && hold != 0) Advance(hold);
  }
}

CTv* TvShellTest::Tv() const {
  // The view of the shell's program module: its layout is the one this test was built with.
  auto* view = static_cast<COrvshellView*>(View());
  if (view == nullptr || view->ModulMgr() == nullptr) return nullptr;
  // Searches by type, so the module's position does not matter. The pointer is borrowed from the
  // module manager.
  for (WORD i = 0; i < view->ModulMgr()->GetCount(); ++i) {
    if (auto* tv = dynamic_cast<CTv*>(view->ModulMgr()->Module(i))) return tv;
  }
  return nullptr;
}

// Null while TV is off, since the module then has no m_pActMdl.
CActor* TvShellTest::Actor() const {
  CTv* tv = Tv();
  return tv != nullptr && tv->m_pActMdl != nullptr ? tv->m_pActMdl->m_pActor : nullptr;
}

CPoint TvShellTest::ElementCentre(WORD id) const {
  CActor* actor = Actor();
  if (actor == nullptr) return CPoint(-1, -1);
  CActorElement* element = actor->GETELEMENT(id);
  if (element == nullptr) return CPoint(-1, -1);
  // The bounds are relative to the panel, so its screen origin is added: a panel at x 100 with an
  // element from 20 to 60 gives 100 + 40 = 140.
  const CRect rect = element->m_rcBounds;
  const CRect screen = actor->GetScreenRect();
  return CPoint(screen.left + (rect.left + rect.right) / 2, screen.top + (rect.top + rect.bottom) / 2);
}

// A pixel counts as picture when the composed screen differs from what PixelAt reads there, so a
// video pixel of the same colour as the one beneath counts as none. The caller takes the composed
// screen once and must not let anything paint before comparing.
bool TvShellTest::PictureAt(const orv::gfx::Surface& composed, int x, int y) {
  return composed.at(x, y) != PixelAt(x, y);
}

bool TvShellTest::PictureOver(const RECT& rect) {
  const orv::gfx::Surface composed = Screen();
  // Samples every 16th pixel, starting two inside the edge: a width of 640 is tested at x = 2, 18,
  // up to 626. A rectangle four pixels or less in either direction has no samples and gives true.
  for (int y = rect.top + 2; y < rect.bottom - 2; y += 16) {
    for (int x = rect.left + 2; x < rect.right - 2; x += 16) {
      if (!PictureAt(composed, x, y)) return false;
    }
  }
  return true;
}

bool TvShellTest::NoPictureOver(const RECT& rect) {
  const orv::gfx::Surface composed = Screen();
  // Twice as dense as PictureOver and starting on the edge itself: 640 by 480 gives 80 * 60 = 4800
  // points. An empty rectangle gives true here too.
  for (int y = rect.top; y < rect.bottom; y += 8) {
    for (int x = rect.left; x < rect.right; x += 8) {
      if (PictureAt(composed, x, y)) return false;
    }
  }
  return true;
}

// Keeps the list's order and leaves out the video inputs.
std::vector<std::string> TvShellTest::StationNames() const {
  std::vector<std::string> names;
  CTv* tv = Tv();
  if (tv == nullptr || tv->m_pStationLst == nullptr) return names;
  for (int i = 0; i < tv->m_pStationLst->GetSize(); ++i) {
    const CStation* station = tv->m_pStationLst->GetStationAt(i);
    if (!station->ISSOURCE()) names.emplace_back(station->GETNAME());
  }
  return names;
}

// Takes the first channel of that name; 0 means that there is none.
DWORD TvShellTest::FrequencyOf(const std::string& name) {
  for (const auto& channel : Board().channels()) {
    if (channel.name == name) return channel.frequency;
  }
  return 0;
}

void TvShellTest::SwitchOnFirstTime() {
  StartShell();
  // A failed assertion leaves only this helper, not the calling test, so callers check Tv()
  // themselves afterwards.
  ASSERT_TRUE(TvButton());
  ClickWindow(TvButton());
  PumpUntilIdle();
}

void TvShellTest::SwitchOn() {
  // Puts the new press outside the double-click time of an earlier one, as SwitchOff does.
  Advance(1000);
  ClickWindow(TvButton());
  PumpUntilIdle();
}

void TvShellTest::SwitchOff() {
  // A module button held down switches its module off; a press soon after a click would be a
  // double click.
  Advance(1000);
  ClickWindow(TvButton(), 2500);
  PumpUntilIdle();
}

int TvShellTest::ReadWordItem(const char* key) const {
  WORD value = 0;
  // The result is an int so that -1 for a missing item stays distinct from every stored WORD,
  // 0xFFFF (65535) included.
  return CONFIGREADITEM(key, CONFIG_WORD, &value, sizeof value) == CONFIG_OK ? value : -1;
}

}  // namespace orv::tvtest
