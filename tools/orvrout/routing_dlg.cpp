/*
 * Lets the user choose a source and a target and stores or removes the route between them. The
 * four lists form a chain: source device, source port, target device, target port. A change in one
 * list refills those after it, and the chain ends in RecomputeState, which sets the buttons and
 * asks for a repaint. On the way each step fills its part of m_sel, which the later steps, the
 * button handlers and OnPaint read. Routes are not kept in the dialog but read from the store
 * whenever they are needed.
 */
#include "tools/orvrout/routing_dlg.h"

#include <cstdlib>
#include <initializer_list>

#include "platform/kernel/profile.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/task.h"
#include "tools/common/about_box.h"
#include "tools/common/tool_window.h"
#include "tools/orvrout/device_config.h"

using orv::rout::DeviceId;
using orv::rout::DeviceSections;
using orv::rout::DeviceValue;
using orv::rout::PortCount;
using orv::rout::PortKey;

// clang-format off
BEGIN_MESSAGE_MAP(CRoutingDlg, CDialog)
  ON_CBN_SELCHANGE(CRoutingDlg::kSourceDeviceId, OnSourceDevice)
  ON_CBN_SELCHANGE(CRoutingDlg::kSourcePortId, OnSourcePort)
  ON_CBN_SELCHANGE(CRoutingDlg::kTargetDeviceId, OnTargetDevice)
  ON_CBN_SELCHANGE(CRoutingDlg::kTargetPortId, OnTargetPort)
  ON_COMMAND(CRoutingDlg::kConnectId, OnConnect)
  ON_COMMAND(CRoutingDlg::kRemoveId, OnRemove)
  ON_COMMAND(CRoutingDlg::kQuitId, OnQuit)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_QUERYDRAGICON()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr char kDevToPortDefault[] = "Device \"%s\" port \"%s\" is currently attached to port \"%s\"";
// The break is written as a backslash and an "n", the way an INI text holds it; Question turns the
// pair into a real line break.
constexpr char kChangePortDefault[] = "Do you want to change the connection as follows:\\nFrom port \"%s\" to port \"%s\" ?";
constexpr char kChangeDevDefault[] = "Do you want to change the connection to device \"%s\" ?";
constexpr char kVexaconf[] = "vexaconf";
constexpr char kVexaconfFallback[] = "c:\\orvshell\\appucfg\\vexaconf";
constexpr char kCannotStart[] = "Can't start VEXACONF.EXE";

// The text with each "%s" replaced by the next argument, in order, and "%%" by "%"; nothing
// else of the text is read as a format, so a text from the INI file cannot reach the stack.
std::string FillIn(const std::string& pattern, std::initializer_list<std::string> arguments) {
  std::string text;
  // A "%s" beyond the last argument is replaced by nothing, and arguments left over are ignored.
  auto next = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "%" at the end or before another character is copied as it is: "50% of %s" with "A" gives
    // "50% of A".
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == '%')) {
      if (pattern[i + 1] == '%') {
        text += '%';
      } else if (next != arguments.end()) {
        text += *next++;
      }
      // Passes the character after the "%"; the loop's own step passes the "%" itself.
      ++i;
      continue;
    }
    text += pattern[i];
  }
  return text;
}

// Goes from an id back to its section by comparing numbers, so "1a" and "01A" are the same device
// and the first one listed wins. An id that is not listed gives an empty name.
std::string SectionOf(DWORD id) {
  for (const std::string& section : DeviceSections()) {
    if (DeviceId(section) == id) return section;
  }
  return "";
}

int AddItem(CComboBox& list, const std::string& text, DWORD_PTR data) {
  // The data is set at the index AddString returns, since a sorted list may insert the text
  // anywhere.
  const int item = list.AddString(text.c_str());
  if (item >= 0) list.SetItemData(item, data);
  return item;
}

int FindData(const CComboBox& list, DWORD_PTR data) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list.GetItemData(i) == data) return i;
  }
  return CB_ERR;
}

// The rectangle in the dialog's client coordinates; it stays empty when there is no such control.
CRect ChildRect(CWnd& dialog, int id) {
  CRect rect;
  if (CWnd* child = dialog.GetDlgItem(id)) {
    child->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
  }
  return rect;
}

}  // namespace

CRoutingDlg::CRoutingDlg(const CLanguageIni& texts) : CDialog(IDD), m_texts(texts) {}

// Uses the same key as the title set in OnInitDialog, so that a second start can find the running
// dialog by its caption before it creates one of its own.
std::string CRoutingDlg::CaptionOf(const CLanguageIni& texts) {
  char caption[256];
  texts.GetText(nullptr, "ConfigHW", kCaption, caption, sizeof caption);
  return caption;
}

// The name is both the key and the fallback, so a name without a translation shows unchanged. The
// result is for display; lookups and stored routes use the untranslated name.
std::string CRoutingDlg::Local(const std::string& name) const {
  char text[256];
  m_texts.GetText(nullptr, name.c_str(), name.c_str(), text, sizeof text);
  return text;
}

std::string CRoutingDlg::Question(const char* key, const char* fallback) const {
  char text[512];
  m_texts.GetText(nullptr, key, fallback, text, sizeof text);
  std::string question(text);
  // The two characters become one, so the search goes on at the character right after the new line
  // break.
  for (std::size_t at = question.find("\\n"); at != std::string::npos; at = question.find("\\n", at + 1)) {
    question.replace(at, 2, "\n");
  }
  return question;
}

BOOL CRoutingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_texts.SetWindowTextFromKey(this, "ConfigHW");
  struct Item {
    int id;
    const char* key;
  };
  static constexpr Item kItems[] = {{kHeaderOutputId, "HeaderOutput"}, {kHeaderInputId, "HeaderInput"},
                                    {kQuitId, "Quit"},                 {kConnectId, "Connect"},
                                    {kRemoveId, "Remove"}};
  for (const Item& item : kItems) m_texts.SetItemTextFromKey(this, item.id, item.key);
  // Read back after the title has been set from the language texts, so that the message boxes
  // carry the same caption as the dialog.
  char caption[256] = "";
  GetWindowText(caption, sizeof caption);
  m_strCaption = caption;
  m_strDevToPort = Question("DevToPort3s", kDevToPortDefault);
  m_strChangePort = Question("ChangePort2s", kChangePortDefault);
  m_strChangeDev = Question("ChangeDev1s", kChangeDevDefault);

  const CRect source = ChildRect(*this, kSourceDeviceId), target = ChildRect(*this, kTargetDeviceId);
  const CRect source_port = ChildRect(*this, kSourcePortId);
  // The two pictures meet in the middle between the device lists: with the source list ending at
  // 100 and the target list starting at 140, the source picture ends at 120 and the target picture
  // starts there.
  const int middle = (source.right + target.left) / 2;
  // Centres the pictures between the device list and the port list below it: from 60 to 120, a
  // picture 32 high would start at (60 + 120 - 32) / 2 = 74, with 14 free on either side.
  const int top = (source.bottom + source_port.top - kPictureHeight) / 2;
  m_ptSource = CPoint(middle - kPictureWidth, top);
  m_ptTarget = CPoint(middle, top);
  CRect client;
  GetClientRect(&client);
  const CRect band(5, client.bottom - 10, client.right - 5, client.bottom - 5);
  m_band.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, band, this, kBandId);
  // This rectangle gives the place where OnPaint draws the logo and is also what OnLButtonUp tests
  // a click against.
  m_rcLogo = CRect(band.right - 49, band.top - 37, band.right, band.top - 5);

  // The list members must be attached to their controls before FillSourceDevices, which starts the
  // whole chain of refills.
  for (auto [list, id] : {std::pair{&m_sourceDevices, kSourceDeviceId}, std::pair{&m_sourcePorts, kSourcePortId},
                          std::pair{&m_targetDevices, kTargetDeviceId}, std::pair{&m_targetPorts, kTargetPortId}}) {
    list->SubclassDlgItem(id, this);
  }
  FillSourceDevices();
  orv::tools::CentreOnScreen(*this);
  return TRUE;
}

// The item data of a device list is the hardware id, not a position in the INI file. With nothing
// selected the section is empty, which the callers take as "no device".
std::string CRoutingDlg::SelectedSection(CComboBox& list) const {
  const int item = list.GetCurSel();
  return item == CB_ERR ? "" : SectionOf(static_cast<DWORD>(list.GetItemData(item)));
}

// The item data is the port's number in its section. It differs from the row when ports were left
// out: if port 0 is an input and port 1 an output, row 0 of the source list holds 1.
int CRoutingDlg::SelectedPort(CComboBox& list) const {
  const int item = list.GetCurSel();
  return item == CB_ERR ? -1 : static_cast<int>(list.GetItemData(item));
}

// Asks the store each time, so a route just written or deleted shows at once. Without a signal
// class there is no path to look under, hence no route.
std::optional<orv::rout::Route> CRoutingDlg::CurrentRoute() const {
  if (m_sel.source_class.empty()) return std::nullopt;
  return orv::rout::ReadRoute(m_sel.source_id, m_sel.source_class);
}

void CRoutingDlg::FillSourceDevices() {
  m_sourceDevices.ResetContent();
  for (const std::string& section : DeviceSections()) {
    const std::string name = DeviceValue(section, "name");
    // A device without a direction counts as "uni" and is offered. Ports get no such default: one
    // without a direction is left out of the lists.
    if (name.empty() || !orv::rout::IsOutput(DeviceValue(section, "dir", "uni"))) continue;
    AddItem(m_sourceDevices, Local(name), DeviceId(section));
  }
  // On an empty list this selects nothing, and the refills that follow then work with an empty
  // section and port -1.
  m_sourceDevices.SetCurSel(0);
  RefillSourcePorts();
}

void CRoutingDlg::RefillSourcePorts() {
  m_sourcePorts.ResetContent();
  const std::string section = SelectedSection(m_sourceDevices);
  m_sel.source_id = section.empty() ? 0 : DeviceId(section);
  m_sel.source_name = section.empty() ? "" : DeviceValue(section, "name");
  if (!section.empty()) {
    for (int port = 0, count = PortCount(section); port < count; ++port) {
      if (!orv::rout::IsOutput(DeviceValue(section, PortKey("dir", port)))) continue;
      AddItem(m_sourcePorts, Local(DeviceValue(section, PortKey("port", port))), static_cast<DWORD_PTR>(port));
    }
  }
  int selected = 0;
  // The first class that has a stored route decides, even if its source port is not in the list;
  // the first row is then selected and later classes are not tried.
  for (const char* signal_class : orv::rout::kKnownClasses) {
    if (const auto route = orv::rout::ReadRoute(m_sel.source_id, signal_class)) {
      const int found = route->source_port.empty() ? CB_ERR : m_sourcePorts.FindString(-1, route->source_port.c_str());
      if (found != CB_ERR) selected = found;
      break;
    }
  }
  m_sourcePorts.SetCurSel(selected);
  RefillTargetDevices();
}

void CRoutingDlg::RefillTargetDevices() {
  m_targetDevices.ResetContent();
  const std::string section = SelectedSection(m_sourceDevices);
  const int port = SelectedPort(m_sourcePorts);
  // Cleared before anything is looked up, so that no port or class of the previous selection
  // remains when nothing is selected now.
  m_sel.source_picture = "deficon";
  m_sel.source_port.clear();
  m_sel.source_class.clear();
  if (!section.empty()) {
    m_sel.source_picture = DeviceValue(section, "icon", orv::rout::kDefaultPicture, 12);
    if (port >= 0) {
      // The device's picture is the fallback for the port's, and the default picture was the
      // fallback for the device's.
      m_sel.source_picture = DeviceValue(section, PortKey("icon", port), m_sel.source_picture.c_str(), 12);
      m_sel.source_port = DeviceValue(section, PortKey("port", port));
      m_sel.source_class = DeviceValue(section, PortKey("class", port), "", 12);
    }
  }
  // Offers the devices that have at least one input port of the source's class; without a class
  // the list stays empty.
  if (!m_sel.source_class.empty()) {
    for (const std::string& device : DeviceSections()) {
      const std::string name = DeviceValue(device, "name");
      // Rows are told apart by hardware id, so a second section with the same id is not added.
      if (name.empty() || FindData(m_targetDevices, DeviceId(device)) != CB_ERR) continue;
      for (int n = 0; n < orv::rout::kMaxPorts; ++n) {
        const std::string signal_class = DeviceValue(device, PortKey("class", n), "", 12);
        // Here the first port without a class ends the search, whatever its name, while PortCount
        // goes by the port names.
        if (signal_class.empty()) break;
        if (signal_class == m_sel.source_class && orv::rout::IsInput(DeviceValue(device, PortKey("dir", n)))) {
          AddItem(m_targetDevices, Local(name), DeviceId(device));
          // One fitting port is enough; going on could add the device a second time.
          break;
        }
      }
    }
  }
  int selected = 0;
  if (const auto route = CurrentRoute()) {
    const std::string target = SectionOf(route->target);
    if (!target.empty()) {
      // The rows show translated names, so the stored target's name is translated too before the
      // exact search. If it is not found, the first row is selected.
      const int found = m_targetDevices.FindStringExact(-1, Local(DeviceValue(target, "name")).c_str());
      if (found != CB_ERR) selected = found;
    }
  }
  m_targetDevices.SetCurSel(selected);
  RefillTargetPorts();
}

void CRoutingDlg::RefillTargetPorts() {
  m_targetPorts.ResetContent();
  const std::string section = SelectedSection(m_targetDevices);
  m_sel.target_id = section.empty() ? 0 : DeviceId(section);
  m_sel.target_name = section.empty() ? "" : DeviceValue(section, "name");
  m_sel.target_picture = section.empty() ? "deficon" : DeviceValue(section, "icon", orv::rout::kDefaultPicture, 12);
  if (!section.empty() && !m_sel.source_class.empty()) {
    for (int port = 0, count = PortCount(section); port < count; ++port) {
      // The same test as for the target devices, now for each port: its class must equal the
      // source's and it must take input.
      if (DeviceValue(section, PortKey("class", port), "", 12) != m_sel.source_class ||
          !orv::rout::IsInput(DeviceValue(section, PortKey("dir", port)))) {
        continue;
      }
      AddItem(m_targetPorts, Local(DeviceValue(section, PortKey("port", port))), static_cast<DWORD_PTR>(port));
    }
  }
  int selected = 0;
  // The stored port name means something just on the route's own target device; for another device
  // the first row is selected.
  if (const auto route = CurrentRoute(); route && route->target == m_sel.target_id) {
    for (int i = 0; i < m_targetPorts.GetCount(); ++i) {
      // Compares the untranslated name, reached through the row's port number, because the row's
      // text is translated while the store holds the plain name.
      if (DeviceValue(section, PortKey("port", static_cast<int>(m_targetPorts.GetItemData(i)))) == route->target_port) {
        selected = i;
        break;
      }
    }
  }
  m_targetPorts.SetCurSel(selected);
  RecomputeState();
}

void CRoutingDlg::RecomputeState() {
  const std::string section = SelectedSection(m_targetDevices);
  const int port = SelectedPort(m_targetPorts);
  m_sel.target_port.clear();
  m_sel.target_channel.clear();
  if (!section.empty() && port >= 0) {
    m_sel.target_picture = DeviceValue(section, PortKey("icon", port), m_sel.target_picture.c_str(), 12);
    m_sel.target_port = DeviceValue(section, PortKey("port", port));
    m_sel.target_channel = DeviceValue(section, PortKey("ch", port));
  }
  const auto route = CurrentRoute();
  // Target device, target port and source port must all agree with the stored route. If one
  // differs, the selection counts as not connected, and Connect then offers to replace the route.
  m_sel.connected = route && route->target == m_sel.target_id && route->target_port == m_sel.target_port &&
                    route->source_port == m_sel.source_port;
  CWnd* connect = GetDlgItem(kConnectId);
  CWnd* remove = GetDlgItem(kRemoveId);
  if (connect != nullptr && remove != nullptr) {
    // Without a target port there is nothing to connect or to remove.
    if (port < 0) {
      connect->EnableWindow(FALSE);
      remove->EnableWindow(FALSE);
    } else if (m_sel.connected) {
      remove->EnableWindow(TRUE);
      connect->EnableWindow(FALSE);
      // The focus moves to the button that is now enabled, since the one just disabled may have
      // held it, as Connect does after a click on it.
      remove->SetFocus();
    } else {
      connect->EnableWindow(TRUE);
      remove->EnableWindow(FALSE);
      connect->SetFocus();
    }
  }
  // The pictures depend on the selection and on whether it is connected, so they are drawn again.
  Invalidate(TRUE);
}

void CRoutingDlg::OnSourceDevice() { RefillSourcePorts(); }
void CRoutingDlg::OnSourcePort() { RefillTargetDevices(); }
void CRoutingDlg::OnTargetDevice() { RefillTargetPorts(); }
void CRoutingDlg::OnTargetPort() { RecomputeState(); }

void CRoutingDlg::OnConnect() {
  if (m_sel.source_class.empty() || m_sel.target_port.empty()) return;
  // The store holds one route per source device and class, so a new connection replaces the old
  // one, and the user is asked first. Any answer but Yes leaves the old route untouched.
  if (const auto route = CurrentRoute()) {
    std::string question =
        FillIn(m_strDevToPort, {Local(m_sel.source_name), Local(route->source_port), Local(route->target_port)}) + "\n";
    const std::string stored = SectionOf(route->target);
    // A stored target that is no longer listed gets an empty name. That differs from the selected
    // device's name, so the question is then about changing the device.
    const std::string stored_name = stored.empty() ? "" : DeviceValue(stored, "name");
    if (stored_name != m_sel.target_name) {
      question += FillIn(m_strChangeDev, {Local(m_sel.target_name)});
    } else {
      question += FillIn(m_strChangePort, {Local(m_sel.source_port), Local(m_sel.target_port)});
    }
    if (MessageBox(question.c_str(), m_strCaption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Deleting first also removes the old mixer channel, which WriteRoute would leave behind if
    // the new target port has none.
    orv::rout::DeleteRoute(m_sel.source_id, m_sel.source_class);
  }
  orv::rout::WriteRoute(m_sel.source_id, m_sel.source_class,
                        orv::rout::Route{m_sel.target_id, m_sel.target_port, m_sel.source_port}, m_sel.target_channel);
  // Reads the route back, so the buttons and pictures follow what the store now holds.
  RecomputeState();
}

void CRoutingDlg::OnRemove() {
  if (m_sel.source_class.empty()) return;
  // Removes the route by source device and class alone; the target plays no part in its path.
  orv::rout::DeleteRoute(m_sel.source_id, m_sel.source_class);
  RecomputeState();
}

// Goes through WM_CLOSE, so that Quit also runs StartUserConfig before the dialog ends.
void CRoutingDlg::OnQuit() { PostMessage(WM_CLOSE); }

// Enter presses the default button, Connect, through its own command; IDOK does nothing.
void CRoutingDlg::OnOK() {}

void CRoutingDlg::StartUserConfig() {
  char flag[16] = "";
  ::GetPrivateProfileString("Misc", "StartUserConfig", "0", flag, sizeof flag, orv::rout::kDeviceIni);
  // The flag is a request for one start. It is set back to 0 before the first attempt, so the next
  // close does not try again even if every attempt fails.
  if (std::atoi(flag) != 1) return;
  ::WritePrivateProfileString("Misc", "StartUserConfig", "0", orv::rout::kDeviceIni);
  // Tries the bare name first, then the program directory if one is configured, then the fixed
  // path. WinExec returns a value below 32 on failure, and the message appears after all three
  // have failed.
  if (::WinExec(kVexaconf, SW_SHOW).value() >= 32) return;
  char directory[256] = "";
  ::GetPrivateProfileString("Misc", "ORVPath", "", directory, sizeof directory, orv::rout::kDeviceIni);
  if (directory[0] != '\0' && ::WinExec((std::string(directory) + "\\vexaconf.exe").c_str(), SW_SHOW).value() >= 32) {
    return;
  }
  if (::WinExec(kVexaconfFallback, SW_SHOW).value() >= 32) return;
  MessageBox(kCannotStart, m_strCaption.c_str(), MB_OK | MB_ICONINFORMATION);
}

void CRoutingDlg::OnClose() {
  StartUserConfig();
  EndDialog(IDOK);
}

// A connected picture "abc" with suffix 'o' is looked for as "abco", then as "abc", then replaced
// by the default. FindResource tests each name first, so a name from the INI file without a bitmap
// is not handed on to LoadBitmap.
std::string CRoutingDlg::PictureFor(const std::string& name, char suffix, bool connected) {
  const HINSTANCE resources = AfxGetResourceHandle();
  auto exists = [resources](const std::string& bitmap) {
    return !bitmap.empty() && ::FindResource(resources, bitmap.c_str(), RT_BITMAP);
  };
  if (connected && exists(name + suffix)) return name + suffix;
  if (exists(name)) return name;
  return orv::rout::kDefaultPicture;
}

void CRoutingDlg::OnPaint() {
  CPaintDC dc(this);
  const HINSTANCE resources = AfxGetResourceHandle();
  // Minimised, the dialog shows its icon and none of the pictures.
  if (orv::tools::DrawIconWhenMinimised(*this, dc, kIconId)) return;
  orv::tools::DrawBitmap(dc, ::LoadBitmap(resources, MAKEINTRESOURCE(kLogoId)), m_rcLogo.left, m_rcLogo.top);
  // The source's connected picture ends in 'o' and the target's in 'i', so one base name can serve
  // a device on either side.
  const std::string source = PictureFor(m_sel.source_picture, 'o', m_sel.connected);
  const std::string target = PictureFor(m_sel.target_picture, 'i', m_sel.connected);
  orv::tools::DrawBitmap(dc, ::LoadBitmap(resources, source.c_str()), m_ptSource.x, m_ptSource.y);
  orv::tools::DrawBitmap(dc, ::LoadBitmap(resources, target.c_str()), m_ptTarget.x, m_ptTarget.y);
}

void CRoutingDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  // When the helper does not take the click, it goes on to the dialog's normal handling.
  if (!orv::tools::AboutOnLogo(*this, m_rcLogo, point, kAboutId, m_texts, CAboutBox::kProductKeys)) {
    CDialog::OnLButtonUp(nFlags, point);
  }
}

HCURSOR CRoutingDlg::OnQueryDragIcon() { return orv::tools::DragIcon(kIconId); }

BOOL CRoutingDlg::OnQueryNewPalette() { return orv::tools::RealizeBandPalette(*this, m_band); }

void CRoutingDlg::OnPaletteChanged(CWnd* pFocusWnd) { orv::tools::OnBandPaletteChanged(*this, m_band, pFocusWnd); }
