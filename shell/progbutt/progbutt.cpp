/*
 * Turns a command into the file that holds its icon and drives the launch-bar button showing it.
 * Creation stores the command, opens the window and extracts the first icon, which the button owns
 * until its destructor destroys it. Painting draws only in launch-bar mode; a mouse release passes
 * the click to the view and puts the button back to off.
 */
#include "shell/progbutt/progbutt.h"

#include <cctype>
#include <filesystem>

#include "platform/kernel/ansi.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/environment.h"
#include "platform/shell/shellapi.h"
#include "shell/focusfrm/focusfrm.h"
#include "shell/mediavw/mediavw.h"

namespace {

constexpr int kSize = 32;

bool IsFile(const std::string& dos) {
  auto resolved = orv::dos::Current().Resolve(dos);
  return resolved && resolved->exists && std::filesystem::is_regular_file(resolved->host);
}

}  // namespace

std::string ProgramIconFile(const std::string& command) {
  const std::size_t base = command.find_last_of("\\/:");
  const std::string name = base == std::string::npos ? command : command.substr(base + 1);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem.empty()) return {};
  if (extension == ".ICO") return command;
  char program[260] = "";
  if (FindExecutable(command.c_str(), nullptr, program).value() > 32) return program;
  // A command that names a folder is not searched for: C:\GAMES\SOLITAIR gives
  // C:\GAMES\SOLITAIR.EXE without a check that the file exists.
  if (base != std::string::npos) return extension.empty() ? command + ".EXE" : command;
  // Along the session's PATH; its folders are OEM text.
  for (const std::string& folder : orv::dos::SearchPath()) {
    // The extra byte takes the terminator OemToAnsi writes; the resize drops it before the name is
    // appended.
    std::string ansi(folder.size() + 1, '\0');
    OemToAnsi(folder.c_str(), ansi.data());
    ansi.resize(folder.size());
    std::string candidate = ansi + (ansi.empty() || ansi.back() == '\\' ? "" : "\\") + name;
    if (IsFile(candidate)) return orv::dos::Current().Resolve(candidate)->dos;
  }
  return {};
}

// clang-format off
BEGIN_MESSAGE_MAP(CProgButton, CVexaButton)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()
// clang-format on

CProgButton::CProgButton(COrvshellView* pView, WORD nId) : CVexaButton(pView, nId) {
  m_bHiddenInFullScreen = TRUE;
}

CProgButton::~CProgButton() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CProgButton::CreateProgram(int x, int y, LPCSTR lpszCommand) {
  m_rcPicture = CRect(0, 0, kSize, kSize);
  m_strCommand = lpszCommand != nullptr ? lpszCommand : "";
  CreateButtonWindow(x, y, kSize, kSize, "Orvanta-Manager Programbutton");
  const std::string file = ProgramIconFile(m_strCommand);
  if (!file.empty()) {
    HICON icon = ExtractIcon(AfxGetInstanceHandle(), file.c_str(), 0);
    // ExtractIcon answers 0 for no icon and 1 for an unsuitable file, so neither is a handle to
    // keep.
    if (icon.value() > 1) m_hIcon = icon;
  }
  return TRUE;
}

void CProgButton::Switch() { m_pView->OnButtonClick(this, m_nState); }

void CProgButton::OnPaint() {
  // Constructed before the mode check because it validates the window; returning without it would
  // bring WM_PAINT back endlessly.
  CPaintDC dc(this);
  if (!m_pView->IsLaunchBar()) return;
  CRect square(0, 0, kSize, kSize);
  CBrush teal(PALETTERGB(0, 0x6B, 0x6B));
  dc.FillRect(&square, &teal);
  if (m_hIcon) dc.DrawIcon(0, 0, m_hIcon);
  if (m_nFocusMark != 0) DrawFocusFrame(&dc, square, 2);
  m_bNotPaintedSinceCreated = FALSE;
  m_bNotPaintedSincePlaced = FALSE;
}

void CProgButton::OnLButtonUp(UINT, CPoint) {
  ReleaseCapture();
  KillTimer(1);
  m_pView->SetEscapeHeld(FALSE);
  // Switch passes m_nState to the view, so the state is cleared only afterwards. The release of a
  // double click switches nothing.
  if (!m_bDoubleClick) Switch();
  m_bPressed = FALSE;
  m_nState = 0;
}
