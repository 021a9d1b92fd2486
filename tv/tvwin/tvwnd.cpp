/*
 * Handles what the TV window does itself and passes volume, tuning, painting and saved settings to
 * its owner, whose pointer can be null and is tested first. OnCreate loads the stored flags and
 * limits into statics, extends the system menu, adds the buttons and lays the combo box over the
 * station button. The step buttons and the combo box meet in ConfirmSelection, which makes a
 * station current and tunes it. The menu sets the shape flags and OnSize enforces them, with a
 * one-shot skip flag that stops OnSize from reshaping the result of its own MoveWindow.
 */
#include "tv/tvwin/tvwnd.h"

#include <algorithm>

#include "common/mediamdl/mediamdl.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "platform/classlib/winapp.h"
#include "platform/kernel/profile.h"
#include "platform/present/vkeys.h"
#include "platform/user/listbox.h"
#include "platform/user/user.h"
#include "tv/tvmdl/tv.h"
#include "tv/tvwin/tvwinact.h"

IMPLEMENT_DYNAMIC(CTvWinActor, CWinActor)

BYTE CTvWinActor::s_bTopmost = 0;
BYTE CTvWinActor::s_b4by3 = 0;
BYTE CTvWinActor::s_b16by9 = 0;
WORD CTvWinActor::s_wMaxW = 0;
WORD CTvWinActor::s_wMaxH = 0;
// Unlike the flags and limits above, this flag and the next live only in memory: OnCreate neither
// loads nor resets them.
BYTE CTvWinActor::s_bMaximized = 0;
BYTE CTvWinActor::s_bSkipAspect = 0;

namespace {

constexpr WORD kBarHeight = 30;
constexpr WORD kMinWidth = 300;
constexpr int kStationChars = 15;
constexpr WORD kIdStation = 14;
constexpr char kTopmostKey[] = "\\hardware\\devices\\tv\\topmost";
constexpr char k4by3Key[] = "\\hardware\\devices\\tv\\4by3";
constexpr char k16by9Key[] = "\\hardware\\devices\\tv\\16by9";

enum Corner : WORD { kBottomLeft = 2, kBottomRight = 4 };

struct ButtonSpec {
  const char* caption;
  WORD type;
  WORD id;
  WORD corner;
  int x, y, cx, cy;
  bool repeat;
};
// Offsets count from the named corner, so y = -28 with a height of 24 ends 4 pixels above the
// bottom, inside the 30-pixel bar. Type and id are separate numbers: "Mute" has type 2 and id 3, "
// + " type 3 and id 2, and OnButton switches on the id. A null caption stands for the station
// name.
constexpr ButtonSpec kButtons[] = {
    {" < ", 4, 4, kBottomLeft, 5, -28, 24, 24, true},
    {nullptr, 11, kIdStation, kBottomLeft, 30, -27, 104, 22, false},
    {" > ", 5, 5, kBottomLeft, 135, -28, 24, 24, true},
    {" - ", 1, 1, kBottomRight, -100, -28, 24, 24, true},
    {"Mute", 2, 3, kBottomRight, -75, -28, 44, 24, false},
    {" + ", 3, 2, kBottomRight, -30, -28, 24, 24, true},
};

BYTE ReadFlag(const char* key) {
  BYTE value = 0;
  CMediaMdl::ReadConfigByte(key, &value);
  // Only a stored 1 counts as set; a missing key leaves the 0 from above, and a value such as 2
  // also reads as 0.
  return value == 1 ? 1 : 0;
}

WORD ReadSize(const char* key, int screen) {
  WORD value = 0;
  // A failed read and a stored 0 both mean no limit of its own, so the screen's size is used.
  if (CMediaMdl::ReadConfigWord(key, &value) != 0 || value == 0) return static_cast<WORD>(screen);
  return value;
}

// A completed click, or one step of a held button's repeat, inside the button.
bool IsClick(LONG lParam) {
  // Both bits of 0x202 must be set in the low word: 0x201 masks to 0x200 and fails. The high word
  // must also have its lowest bit set.
  return (LOWORD(lParam) & 0x202) == 0x202 && (HIWORD(lParam) & 1) != 0;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CTvWinActor, CWinActor)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_SYSCOMMAND()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_NCDESTROY()
  ON_CONTROL(CBN_SELENDOK, TV_ID_COMBO, OnSelEndOk)
  ON_CONTROL(CBN_SELENDCANCEL, TV_ID_COMBO, OnSelEndCancel)
END_MESSAGE_MAP()
// clang-format on

CTvWinActor::CTvWinActor(CTvSimpleWindowActor* pOwner) : m_pOwner(pOwner) {}

CTvWinActor::~CTvWinActor() = default;

BOOL CTvWinActor::Create(LPCSTR title, int x, int y, int cx, int cy, CWnd* parent) {
  return CWinActor::Create(title, x, y, cx, cy, parent, FALSE, kBarHeight, kMinWidth);
}

WORD CTvWinActor::GetRepeatStart(WORD* starttime) {
  WORD value = 500;
  // The default is set again on failure, so the result does not depend on what a failed read left
  // in the variable. The out pointer may be null.
  if (CMediaMdl::ReadConfigWord("\\users\\default\\orv\\shell\\starttime", &value) != 0) value = 500;
  if (starttime != nullptr) *starttime = value;
  return value;
}

WORD CTvWinActor::GetRepeatRate(WORD* trigger) {
  WORD value = 100;
  if (CMediaMdl::ReadConfigWord("\\users\\default\\orv\\shell\\trigger", &value) != 0) value = 100;
  if (trigger != nullptr) *trigger = value;
  return value;
}

// The object outlives a destruction that happens inside one of its own messages: it is deleted
// when the outermost of them returns.
LRESULT CTvWinActor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  ++m_nDepth;
  const LRESULT result = CWinActor::WindowProc(message, wParam, lParam);
  --m_nDepth;
  // Only the outermost call may delete, since the inner ones return into frames that still use the
  // object. After this line no member may be touched, which is why the result is held in a local.
  if (m_bEnded && m_nDepth == 0) delete this;
  return result;
}

void CTvWinActor::PostNcDestroy() {
  // Called after WM_NCDESTROY returned: any depth left is a message still running.
  if (m_nDepth > 0) {
    m_bEnded = true;
    return;
  }
  delete this;
}

int CTvWinActor::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWinActor::OnCreate(lpCreateStruct) == -1) return -1;
  char language[64] = "";
  GetPrivateProfileString("Locale", "Language", "English", language, sizeof language, "ORVCFG.INI");
  char topmostText[64] = "";
  // The language name just read is the section looked up here; without an entry the English text
  // is used.
  GetPrivateProfileString(language, "Always on top", "Always on top", topmostText, sizeof topmostText, "ORVCFG.INI");

  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  s_wMaxW = ReadSize("\\hardware\\devices\\tv\\max_w", screenW);
  s_wMaxH = ReadSize("\\hardware\\devices\\tv\\max_h", screenH);
  s_bTopmost = ReadFlag(kTopmostKey);
  s_b16by9 = ReadFlag(k16by9Key);
  s_b4by3 = ReadFlag(k4by3Key);
  // The two shapes exclude each other. If both are stored as 1, 4:3 wins, because this line clears
  // 16:9 before the next one tests it.
  if (s_b4by3) s_b16by9 = 0;
  if (s_b16by9) s_b4by3 = 0;

  const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, TV_IDM_TOPMOST, topmostText);
  AppendMenu(menu, MF_STRING, TV_IDM_4BY3, "4x3");
  AppendMenu(menu, MF_STRING, TV_IDM_16BY9, "16x9");
  // The entries must already be in the menu, as the check marks are set by command id.
  CheckEntries();
  SetBand();

  WORD start = 0;
  WORD rate = 0;
  GetRepeatStart(&start);
  GetRepeatRate(&rate);
  const HINSTANCE resources = TvLibraryInstance();
  CString station;
  if (m_pOwner != nullptr && m_pOwner->Module() != nullptr) {
    if (const CStation* current = m_pOwner->Module()->CurrentStation()) {
      // The caption is cut to 15 characters; without an owner, module or current station it stays
      // empty.
      station = CString(current->GETNAME()).Left(kStationChars);
    }
  }
  for (const ButtonSpec& spec : kButtons) {
    // The rectangle carries a position and a size, not four edges: its right and bottom fields
    // hold cx and cy.
    const CRect pos(spec.x, spec.y, spec.cx, spec.cy);
    const LPCSTR caption = spec.caption != nullptr ? spec.caption : static_cast<LPCSTR>(station);
    if (!AddCButton(caption, &pos, this, spec.type, spec.id, spec.corner, resources, spec.repeat ? start : 0,
                    spec.repeat ? rate : 0)) {
      // The window can do without the other buttons, but PlaceCombo takes the combo box's position
      // from this one, so its failure ends the creation.
      if (spec.id == kIdStation) return -1;
    }
  }
  CRect comboRect(0, 0, 104, 22 * 5);
  if (!m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST, comboRect, this,
                      TV_ID_COMBO)) {
    return -1;
  }
  PlaceCombo();
  if (m_pOwner != nullptr) m_pOwner->FillCombo(*this);
  // The entry selected by FillCombo becomes the one a cancelled drop-down returns to. With no
  // selection the index stays 0.
  if (m_combo.GetCurSel() != CB_ERR) m_wConfirmed = static_cast<WORD>(m_combo.GetCurSel());
  return 0;
}

void CTvWinActor::CheckEntries() {
  const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  CheckMenuItem(menu, TV_IDM_TOPMOST, MF_BYCOMMAND | (s_bTopmost ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(menu, TV_IDM_4BY3, MF_BYCOMMAND | (s_b4by3 ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(menu, TV_IDM_16BY9, MF_BYCOMMAND | (s_b16by9 ? MF_CHECKED : MF_UNCHECKED));
}

void CTvWinActor::SetBand() {
  ::SetWindowPos(m_hWnd, s_bTopmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The station button stays hidden under the combo box, which takes its place.
void CTvWinActor::PlaceCombo() {
  const HWND button = ::GetDlgItem(m_hWnd, kIdStation);
  if (!button || !m_combo.GetSafeHwnd()) return;
  CRect rect;
  ::GetWindowRect(button, &rect);
  POINT corner{rect.left, rect.top};
  ::ScreenToClient(m_hWnd, &corner);
  ::ShowWindow(button, SW_HIDE);
  ::MoveWindow(m_combo.GetSafeHwnd(), corner.x, corner.y, rect.Width(), rect.Height() * 4, TRUE);
}

void CTvWinActor::OnPaint() {
  // Default processing comes first because it validates the update region; without it WM_PAINT
  // would keep coming. The owner then draws over the result.
  Default();
  if (m_pOwner != nullptr) m_pOwner->DoPaint();
}

void CTvWinActor::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CWinActor::OnWindowPosChanged(lpwndpos);
  const UINT unchanged = SWP_NOMOVE | SWP_NOSIZE;
  // A change of z-order alone, such as the one SetBand makes, has nothing to save. Being shown
  // counts as a change even when place and size stay the same.
  if ((lpwndpos->flags & unchanged) == unchanged && (lpwndpos->flags & SWP_SHOWWINDOW) == 0) return;
  if (m_pOwner == nullptr) return;
  m_pOwner->SaveWinSettings();
  // A size change is repainted through OnSize, so only a pure move or show is painted here.
  if ((lpwndpos->flags & SWP_NOSIZE) != 0) m_pOwner->DoPaint();
}

void CTvWinActor::OnSysCommand(UINT nID, LPARAM lParam) {
  // The system uses the low four bits of its own command ids internally, so they are masked off
  // before comparing.
  switch (nID & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_CLOSE:
      // The owner may end this window: nothing of it is used after.
      if (m_pOwner != nullptr) m_pOwner->DoSysCommand(nID & 0xFFF0);
      return;
    default:
      break;
  }
  // The window's own ids are compared unmasked: 1033, 1034 and 1035 are 0x409, 0x40A and 0x40B,
  // and the mask would turn all three into 0x400.
  switch (nID) {
    case TV_IDM_TOPMOST:
      s_bTopmost = s_bTopmost ? 0 : 1;
      CMediaMdl::WriteConfigByte(kTopmostKey, s_bTopmost);
      SetBand();
      CheckEntries();
      break;
    case TV_IDM_4BY3:
    case TV_IDM_16BY9: {
      const bool four = nID == TV_IDM_4BY3;
      BYTE& flag = four ? s_b4by3 : s_b16by9;
      // Choosing the active shape again switches it off, which leaves the window free of any
      // ratio.
      flag = flag ? 0 : 1;
      if (flag) {
        (four ? s_b16by9 : s_b4by3) = 0;
        // The flags are already final here, because MoveWindow runs OnSize before it returns and
        // OnSize reads them. A maximised window keeps its size for now.
        if (!IsZoomed(m_hWnd)) ResizeToAspect(four ? 4 : 16, four ? 3 : 9);
      }
      // Clears whatever the resize above left behind. For a maximised window it also means that
      // the later restore is not taken for a skipped change, so OnSize gives the restored window
      // the new shape.
      s_bMaximized = 0;
      s_bSkipAspect = 0;
      CMediaMdl::WriteConfigByte(k16by9Key, s_b16by9);
      CMediaMdl::WriteConfigByte(k4by3Key, s_b4by3);
      CheckEntries();
      break;
    }
    default:
      break;
  }
  CWinActor::OnSysCommand(nID, lParam);
}

void CTvWinActor::ResizeToAspect(int a, int b) {
  CRect window;
  GetWindowRect(&window);
  CRect video;
  GetVideoRect(&video);
  // What the window has beyond the picture, frame and button bar included, is kept constant while
  // the picture takes the ratio.
  const int overW = window.Width() - video.Width();
  const int overH = window.Height() - video.Height();
  // The unit averages what width and height suggest, so the picture's size changes little. A
  // picture of 640 by 400 at 16:9 gives 640/16 = 40 and 400/9 = 44, so 42, and becomes 672 by 378.
  // The limits below apply to the whole window, each side separately.
  const int unit = (video.Width() / a + video.Height() / b) / 2;
  const int cx = std::min(a * unit + overW, static_cast<int>(s_wMaxW));
  const int cy = std::min(b * unit + overH, static_cast<int>(s_wMaxH));
  MoveWindow(window.left, window.top, cx, cy, TRUE);
}

void CTvWinActor::OnSize(UINT nType, int cx, int cy) {
  // The first maximise is shaped like any other resize. A repeated one, and the change back from
  // maximised, are skipped once, so the restored window keeps its former size.
  if (nType == SIZE_MAXIMIZED) {
    if (s_bMaximized) s_bSkipAspect = 1;
    s_bMaximized = 1;
  } else if (s_bMaximized) {
    s_bSkipAspect = 1;
    s_bMaximized = 0;
  }
  if (s_bSkipAspect) {
    s_bSkipAspect = 0;
  } else if (s_b16by9 || s_b4by3) {
    // Set before moving, because MoveWindow sends WM_SIZE into this method again before it
    // returns; the inner call uses up the flag and leaves the size alone.
    s_bSkipAspect = 1;
    // Maximised with limits equal to the screen, the window fills the screen exactly instead of
    // taking the ratio.
    if (nType == SIZE_MAXIMIZED && s_wMaxW == GetSystemMetrics(SM_CXSCREEN) &&
        s_wMaxH == GetSystemMetrics(SM_CYSCREEN)) {
      MoveWindow(0, 0, s_wMaxW, s_wMaxH, TRUE);
    } else {
      ResizeToAspect(s_b16by9 ? 16 : 4, s_b16by9 ? 9 : 3);
    }
  } else if (cx > s_wMaxW || cy > s_wMaxH) {
    s_bSkipAspect = 1;
    CRect window;
    GetWindowRect(&window);
    // Here cx and cy are client sizes, so the frame is added to the limit. With a limit of 800, a
    // client width of 1000 and a window width of 1008, the window becomes 808 wide.
    const int overW = window.Width() - cx;
    const int overH = window.Height() - cy;
    MoveWindow(window.left, window.top, std::min(window.Width(), s_wMaxW + overW),
               std::min(window.Height(), s_wMaxH + overH), TRUE);
  }
  CWinActor::OnSize(nType, cx, cy);
  // Placed after the base handler, so that the combo box follows wherever the station button now
  // is.
  PlaceCombo();
  if (m_pOwner != nullptr) ::UpdateWindow(m_hWnd);
}

void CTvWinActor::OnKeyDown(UINT nChar, UINT, UINT) {
  if (m_pOwner != nullptr) m_pOwner->DoKeyDown(nChar);
}

void CTvWinActor::OnKeyUp(UINT, UINT, UINT) {}

void CTvWinActor::OnNcDestroy() {
  TRACE("TVActor:OnNcDestroy called\n");
  if (m_pOwner != nullptr) m_pOwner->WindowGone();
  // Cleared before the base handler, so that no later message reaches an owner that was told the
  // window is gone.
  m_pOwner = nullptr;
  CWinActor::OnNcDestroy();
}

void CTvWinActor::OnButton(WORD id, LONG lParam) {
  if (!IsClick(lParam) || m_pOwner == nullptr) return;
  switch (id) {
    case 1:
    case 2:
      // When StepVolume returns 0 while the Mute button is down, the button is released to match;
      // otherwise it keeps its state.
      if (m_pOwner->StepVolume(id == 2 ? 1 : -1) == 0 && GetButtonState(3)) ToggleButtonState(3);
      break;
    case 3:
      ToggleButtonState(3);
      m_pOwner->ToggleMute();
      break;
    case 4:
      StepSelection(-1);
      break;
    case 5:
      StepSelection(1);
      break;
    default:
      break;
  }
}

void CTvWinActor::StepSelection(int step) {
  const int count = m_combo.GetCount();
  const int selected = m_combo.GetCurSel();
  if (count <= 0 || selected == CB_ERR) return;
  const int next = selected + step;
  // There is no wrap: a step beyond the first or last entry does nothing, and nothing is tuned
  // again.
  if (next < 0 || next >= count) return;
  m_combo.SetCurSel(next);
  // Setting the selection from code sends no notification to the parent, so the choice must be
  // confirmed here.
  ConfirmSelection();
}

void CTvWinActor::ConfirmSelection() {
  const int selected = m_combo.GetCurSel();
  if (selected == CB_ERR || m_pOwner == nullptr) return;
  m_wConfirmed = static_cast<WORD>(selected);
  CTv* module = m_pOwner->Module();
  if (module == nullptr || module->m_pStationLst == nullptr) return;
  // The combo box index is used directly as the station list index, so both must be in the same
  // order.
  CStation* station = module->m_pStationLst->GetStationAt(selected);
  if (station == nullptr) return;
  module->m_pStationLst->SETCURRITEM(station->GETKEY());
  m_pOwner->TuneStation(station);
}

void CTvWinActor::OnSelEndOk() { ConfirmSelection(); }

void CTvWinActor::OnSelEndCancel() {
  // Also guards against a list that became shorter, and against an empty one, where 0 is not below
  // 0.
  if (m_wConfirmed < m_combo.GetCount()) m_combo.SetCurSel(m_wConfirmed);
}
