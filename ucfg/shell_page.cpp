/*
 * Moves timings, colours, a tray flag and design choices between the controls and two stores, the
 * configuration items and orvcfg.ini. OnInitDialog attaches the colour boxes and creates the
 * sliders, then SetString fills the texts and design lists, and InitDlg sets the positions, which
 * needs those controls to exist. While the page is open, OnSliderNotify refreshes the value labels
 * and keeps two of the sliders in order. On the write, a design library is copied only when its
 * list selection differs from the stored index.
 */
#include "ucfg/shell_page.h"

#include <cstdio>
#include <string>

#include "platform/kernel/profile.h"
#include "ucfg/design_copy.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {

constexpr const char* kIniFile = "orvcfg.ini";
constexpr const char* kPowerOff = "\\users\\default\\orv\\shell\\poweroffdelay";
constexpr const char* kActorHide = "\\users\\default\\orv\\shell\\actorhide";
constexpr const char* kButtonHide = "\\users\\default\\orv\\shell\\buttonhide";
constexpr const char* kButtonSelect = "\\users\\default\\orv\\shell\\buttonselect";
constexpr const char* kTray = "\\hardware\\devices\\cd\\tray";
constexpr const char* kSelColorHi = "\\users\\default\\orv\\shell\\selcolorhi";
constexpr const char* kSelColor = "\\users\\default\\orv\\shell\\selcolor";
constexpr DWORD kDefaultColor = 0x00FFFFFF;

enum : int {
  kBackList = 1032,
  kIconList = 1037,
  kTrayBox = 1161,
};

// Slider ids and their value labels.
constexpr int kValueLabels[][2] = {{1020, 1058}, {1022, 1049}, {1026, 1065}, {1024, 1073}};

// Gives the position of a colour in the table shared with the colour boxes, or -1 for a colour
// outside it, which InitDlg replaces by a fixed entry.
int ColorIndex(DWORD color) {
  for (int i = 0; i < 8; ++i) {
    if (CColorBox::kColors[i] == color) return i;
  }
  return -1;
}

// The selection of a combo box, -1 for none.
int Selection(HWND page, int id) { return static_cast<short>(::SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0)); }

// A changed design choice: its index into section design and its library copied over the one
// the shell loads. No selection changes nothing.
void InstallDesign(HWND page, int list, LPCSTR indexKey, LPCSTR fileKey, LPCSTR fileDefault, LPCSTR library) {
  const int chosen = Selection(page, list);
  if (chosen < 0) return;
  // A missing index reads as 0, so choosing the first design when none is stored counts as no
  // change and copies nothing.
  if (chosen == static_cast<int>(::GetPrivateProfileInt("design", indexKey, 0, kIniFile))) return;
  ::WritePrivateProfileString("design", indexKey, std::to_string(chosen).c_str(), kIniFile);
  char key[32], file[256] = "";
  // Choice 2 of the background list reads the key backfile2; without that key the caller's default
  // file is taken.
  std::snprintf(key, sizeof key, "%s%d", fileKey, chosen);
  ::GetPrivateProfileString("design", key, fileDefault, file, sizeof file, kIniFile);
  if (file[0] == '\0' || !CopyDesign(DesignPath(file), DesignPath(library))) {
    TRACE("VEXACONF: design %s not installed as %s\r\n", file, library);
  }
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Shell, CConfigPage)
  ON_MESSAGE(kSliderNotify, OnSliderNotify)
END_MESSAGE_MAP()
// clang-format on

CString Shell::SecondsText(int nPos) { return CString(FormatSignificant(nPos / 10.0, 2).c_str()); }

BOOL Shell::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_colorHi.Attach(1029, this);
  m_color.Attach(1034, this);
  CreateRowSlider(this, m_powerOff, 1020, 1029, 1000, 10, 100, 5);
  CreateRowSlider(this, m_actorHide, 1022, 1029, 1007, 10, 100, 5);
  CreateRowSlider(this, m_buttonHide, 1026, 1029, 1005, 10, 100, 5);
  CreateRowSlider(this, m_buttonSelect, 1024, 1029, 1014, 0, 20, 2);
  SetString();
  InitDlg();
  return TRUE;
}

void Shell::SetString() {
  SetLocalText(this, 1000, "ShellPowerOffDelay", "Poweroff delay");
  SetLocalText(this, 1007, "ShellAktorDelay", "Actor hide delay");
  SetLocalText(this, 1005, "ShellButtonHide", "Button hide delay");
  SetLocalText(this, 1014, "ShellButtonBlink", "Button blink delay");
  SetLocalText(this, 1090, "ShellEject", "Eject when no CD is present");
  SetLocalText(this, 1080, "BackGround", "Background");
  SetLocalText(this, 1083, "ButtonPad", "Button color");
  SetLocalText(this, 1009, "ShellColor", "Font color");
  SetLocalText(this, 1010, "ShellColorHI", "Font color (Highlight)");
  // The four unit labels share one text key.
  for (int id : {1063, 1069, 1076, 1052}) SetLocalText(this, id, "Second", "Sec");
  FillDesignList(kBackList, "backname", "back");
  FillDesignList(kIconList, "iconname", "icon");
}

void Shell::FillDesignList(int nList, LPCSTR lpszNameKey, LPCSTR lpszIndexKey) {
  // Reads backname0, backname1 and so on until a name comes back empty, so names after a gap in
  // the numbering are not shown. The list position is thereby the design's number, which
  // InstallDesign later puts into its file key.
  for (int i = 0;; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", lpszNameKey, i);
    const CString name = GetLocalText(key, "");
    if (name.IsEmpty()) break;
    ::SendDlgItemMessage(m_hWnd, nList, CB_INSERTSTRING, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
  }
  // An index past the end of the list leaves no selection, and InstallDesign then changes nothing.
  const auto chosen = static_cast<int>(::GetPrivateProfileInt("design", lpszIndexKey, 0, kIniFile));
  ::SendDlgItemMessage(m_hWnd, nList, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void Shell::InitDlg() {
  // Positions count tenths of a second: the defaults 20, 40, 80 and 10 stand for 2, 4, 8 and 1
  // seconds.
  m_powerOff.SetPos(ReadWordOrDefault(kPowerOff, 20));
  m_actorHide.SetPos(ReadWordOrDefault(kActorHide, 40));
  m_buttonHide.SetPos(ReadWordOrDefault(kButtonHide, 80));
  m_buttonSelect.SetPos(ReadWordOrDefault(kButtonSelect, 10));
  ::CheckDlgButton(m_hWnd, kTrayBox, ReadWordOrDefault(kTray, 1) == 0 ? 1 : 0);
  const int hi = ColorIndex(ReadDwordOrDefault(kSelColorHi, kDefaultColor));
  const int plain = ColorIndex(ReadDwordOrDefault(kSelColor, kDefaultColor));
  // A stored colour outside the table shows as entry 0 for the highlight and entry 1 for the plain
  // text, and the next write stores that entry's colour in its place.
  m_colorHi.SetCurSel(hi < 0 ? 0 : hi);
  m_color.SetCurSel(plain < 0 ? 1 : plain);
}

// Receives the slider's id in wParam and its position in lParam. The window check below covers
// reports that come while OnInitDialog is still creating the sliders one after the other.
LRESULT Shell::OnSliderNotify(WPARAM wParam, LPARAM lParam) {
  const int id = static_cast<int>(wParam), pos = static_cast<int>(lParam);
  for (const auto& [slider, label] : kValueLabels) {
    if (slider == id) ::SetDlgItemText(m_hWnd, label, SecondsText(pos));
  }
  // The button bar never hides before the panels.
  if (m_actorHide.m_hWnd == nullptr || m_buttonHide.m_hWnd == nullptr) return 0;
  // The slider just moved wins and the other follows: with the button bar at 40, moving the panels
  // to 60 takes the bar to 60 as well. Once both are equal neither condition holds, so the
  // follower's own report moves nothing back.
  if (id == 1022 && m_buttonHide.GetPos() < m_actorHide.GetPos()) m_buttonHide.SetPos(m_actorHide.GetPos());
  if (id == 1026 && m_buttonHide.GetPos() < m_actorHide.GetPos()) m_actorHide.SetPos(m_buttonHide.GetPos());
  return 0;
}

void CMyPropertySheet::ReadShellDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadShellDlgWriteToOrvcfg\r\n");
  auto* page = static_cast<Shell*>(pPage);
  WriteWord(kPowerOff, static_cast<WORD>(page->m_powerOff.GetPos()));
  WriteWord(kActorHide, static_cast<WORD>(page->m_actorHide.GetPos()));
  WriteWord(kButtonHide, static_cast<WORD>(page->m_buttonHide.GetPos()));
  WriteWord(kButtonSelect, static_cast<WORD>(page->m_buttonSelect.GetPos()));
  // The item is the inverse of the box: checked stores 0 and cleared stores 1, matching InitDlg,
  // where a missing item counts as 1.
  WriteWord(kTray, ::IsDlgButtonChecked(page->m_hWnd, kTrayBox) != 0 ? 0 : 1);
  const int hi = page->m_colorHi.GetCurSel(), plain = page->m_color.GetCurSel();
  WriteDword(kSelColorHi, hi >= 0 && hi < 8 ? CColorBox::kColors[hi] : CColorBox::kColors[0]);
  WriteDword(kSelColor, plain >= 0 && plain < 8 ? CColorBox::kColors[plain] : CColorBox::kColors[1]);
  // The index keys back and icon must be the ones SetString hands to FillDesignList, or the lists
  // would open on a different choice than the one saved.
  InstallDesign(page->m_hWnd, kBackList, "back", "backfile", "orvbpad.dll", "orvbckg.dll");
  InstallDesign(page->m_hWnd, kIconList, "icon", "iconfile", "", "orvicon.dll");
}
