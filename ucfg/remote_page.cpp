/*
 * Shows two stored settings, a delay and a port number, and writes them back on a separate call.
 * OnInitDialog creates the slider before InitDlg positions it, and SetString fills the port list
 * before InitDlg selects in it. The list position is the stored port number less one, so selecting
 * and writing both depend on the order in which SetString adds the ports. Without the device the
 * controls are disabled but still show their values, and the write takes them as usual.
 */
#include "ucfg/remote_page.h"

#include "platform/kernel/version.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kDevice = "remotemouse";
constexpr const char* kDelay = "\\hardware\\devices\\remotemouse\\delay";
constexpr const char* kCom = "\\hardware\\devices\\remotemouse\\com";
constexpr const char* kId = "\\hardware\\devices\\remotemouse\\id";
constexpr int kPortList = 1160, kSlowLabel = 1158, kFastLabel = 1159;
// Major version in the low byte, minor in the high byte: above 3.10.
constexpr WORD kWindows310 = 0x0A03;
}  // namespace

BOOL Remote::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRect slow, fast;
  ::GetWindowRect(::GetDlgItem(m_hWnd, kSlowLabel), &slow);
  ::GetWindowRect(::GetDlgItem(m_hWnd, kFastLabel), &fast);
  ScreenToClient(&slow);
  ScreenToClient(&fast);
  // The slider fills the space between the two labels, 8 pixels from each, so it follows their
  // place in the dialog template.
  m_delay.Create(CRect(slow.right + 8, fast.top - 4, fast.left - 8, fast.top + 16), this, 2008);
  m_delay.SetRange(0, 100);
  m_delay.SetStep(10, CSlider::kTicks);
  SetString();
  InitDlg();
  return TRUE;
}

void Remote::SetString() {
  SetLocalText(this, 1154, "RemoteMouse", "Acceleration delay of Orvanta Remote:");
  SetLocalText(this, kSlowLabel, "Slow", "Slow");
  SetLocalText(this, kFastLabel, "Fast", "Fast");
  SetLocalText(this, 1157, "RemoteMouseComStr", "Orvanta Remote is connected to:");
  for (LPCSTR port : {"COM1", "COM2", "COM3", "COM4"}) {
    ::SendDlgItemMessage(m_hWnd, kPortList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(port));
  }
  if (LOWORD(::GetVersion()) > kWindows310) {
    const CString both = GetLocalText("RemoteMouseComPort", "Remote + Ser. Mouse  ");
    ::SendDlgItemMessage(m_hWnd, kPortList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(both)));
  }
}

void Remote::InitDlg() {
  const BOOL present = IsDevicePresent(kDevice);
  m_delay.SetPos(ReadWordOrDefault(kDelay, 50));
  if (!present) m_delay.EnableWindow(FALSE);
  // Ports count from 1 and list positions from 0: the default 2 selects COM2. A stored 0 becomes
  // -1, which clears the selection.
  const WORD com = ReadWordOrDefault(kCom, 2);
  ::SendDlgItemMessage(m_hWnd, kPortList, CB_SETCURSEL, static_cast<WPARAM>(static_cast<short>(com - 1)), 0);
  if (!present) EnableControls(this, {kPortList}, FALSE);
}

// A port list without selection (a stored port the list does not offer) keeps the stored port.
void CMyPropertySheet::ReadRemoteDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadRemoteDlgWriteToOrvcfg\r\n");
  auto* page = static_cast<Remote*>(pPage);
  WriteWord(kDelay, static_cast<WORD>(page->m_delay.GetPos()));
  const auto index = static_cast<short>(::SendDlgItemMessage(page->m_hWnd, kPortList, CB_GETCURSEL, 0, 0));
  if (index >= 0) WriteWord(kCom, static_cast<WORD>(index + 1));
  WriteDword(kId, Remote::kRemoteId);
}
