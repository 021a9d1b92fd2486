/*
 * Fills the telephone page from the configuration and the telephone location, keeps its controls
 * consistent during editing and stores the fields again. InitDlg decides from the device,
 * answering-machine and remote-access flags which controls are enabled, and m_bRemote keeps the
 * last of these for later clicks on the check box. Both the spin bar and the field's change
 * handler hold the ring count within the configured limits. OK runs the phone book import, while
 * ReadPhoneDlgWriteToOrvcfg writes the settings.
 */
#include "ucfg/phone_page.h"

#include <cstdio>
#include <utility>
#include <cstring>
#include <string>

#include "config/orvcfg.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "support/qx_setng/qx_setng.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"
#include "ucfg/password_dialog.h"
#include "ucfg/phone_book.h"

using namespace vexaconf;

namespace {
constexpr const char* kDevice = "phone";
constexpr const char* kDialMode = "\\hardware\\devices\\phone\\dialmode";
constexpr const char* kTamAvailable = "\\hardware\\devices\\phone\\tam_available";
constexpr const char* kRemoteAvailable = "\\hardware\\devices\\phone\\remote_available";
constexpr const char* kActive = "\\users\\default\\orv\\phone\\settings\\tam\\active";
constexpr const char* kRingCount = "\\users\\default\\orv\\phone\\settings\\tam\\ringcount";
constexpr const char* kMsgPath = "\\users\\default\\orv\\phone\\settings\\tam\\msgpath";
constexpr const char* kRecordPath = "\\users\\default\\orv\\phone\\settings\\tam\\recordpath";
constexpr const char* kDuration = "\\hardware\\devices\\phone\\recording\\duration";
constexpr const char* kMinRings = "\\hardware\\devices\\phone\\tam_min_ringcount";
constexpr const char* kMaxRings = "\\hardware\\devices\\phone\\tam_max_ringcount";
constexpr const char* kListName = "name";
constexpr const char* kListNumber = "number";
constexpr const char* kDefaultMsgPath = "C:\\VEXA\\ORVSHELL\\TAM\\MSG\\";
constexpr const char* kDefaultRecordPath = "C:\\VEXA\\ORVSHELL\\TAM\\RECORD\\";

constexpr int kPathField = 1021, kTone = 1133, kPulse = 1136, kTam = 1166, kMsgField = 1167, kRecordField = 1168,
              kPasswordButton = 1169, kRingField = 1170, kSpin = 1176, kDurationField = 1190;

// \users\default\orv\phone\list\<index>\<field>
std::string ListItem(LPCSTR field, int index) {
  return "\\users\\default\\orv\\phone\\list\\" + std::to_string(index) + "\\" + field;
}

// The list entry's name; false when it cannot be read.
bool ReadListName(int index, char* name, WORD size) {
  return CONFIGREADITEM(ListItem(kListName, index).c_str(), CONFIG_STRING, name, size) == CONFIG_OK;
}

bool WriteString(const std::string& item, const std::string& text) {
  // The length passed leaves out the terminating zero, as in the other string writes here.
  return CONFIGWRITEITEM(item.c_str(), CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size())) == CONFIG_OK;
}

// The field read as an unsigned integer, as the dialog manager's translation does: 0 when it is
// not one.
UINT FieldNumber(HWND page, int id) {
  BOOL ok = FALSE;
  const UINT value = ::GetDlgItemInt(page, id, &ok, FALSE);
  return ok ? value : 0;
}

// The stored path in upper case, its default written when missing.
void InitPath(HWND page, LPCSTR item, LPCSTR def, int field) {
  char path[256] = "";
  // One byte is held back so that the terminator set below never cuts off a character that was
  // read.
  if (CONFIGREADITEM(item, CONFIG_STRING, path, sizeof path - 1) != CONFIG_OK) {
    WriteItem(item, CONFIG_STRING, def, static_cast<WORD>(std::strlen(def)));
    lstrcpyn(path, def, sizeof path);
  }
  path[sizeof path - 1] = '\0';
  ::SetDlgItemText(page, field, Upper(path).c_str());
}

// The dial mode of the current telephone location, tone (0) when it cannot be read. The record
// is cleared first: a file without a current location leaves it as it is.
LONG ReadLocation(QXLOCATION& location) {
  std::memset(&location, 0, sizeof location);
  return QX_SETTINGS(0, 2, QX_SETTINGS_LOCATION, &location);
}
}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Phone, CConfigPage)
  ON_BN_CLICKED(kTam, OnTamClicked)
  ON_BN_CLICKED(kPasswordButton, OnChangePassword)
  ON_WM_VSCROLL()
  ON_EN_CHANGE(kRingField, OnChangePhoneRingCount)
END_MESSAGE_MAP()
// clang-format on

BOOL Phone::OnInitDialog() {
  CConfigPage::OnInitDialog();
  m_ringCount.SubclassDlgItem(kRingField, this);
  return TRUE;
}

void Phone::SetString() {
  SetLocalText(this, IDOK, "Yes", "&Ok");
  SetLocalText(this, 1019, "Taking", "Use the telephone numbers from Pellora?");
  SetLocalText(this, 1023, "PathToDataBankTxt", "Path to data bank:");
  SetLocalText(this, 1025, "Dialmode", "Dial mode:");
  SetLocalText(this, kTone, "Dialmode_Tone", "Tone");
  SetLocalText(this, kPulse, "Dialmode_Pulse", "Pulse");
  SetLocalText(this, 1175, "TAM", "Telephone answering mashine active");
  SetLocalText(this, 1171, "Ringcount", "Ringcount:");
  SetLocalText(this, 1172, "MessagePath", "Path to messages:");
  SetLocalText(this, 1173, "RecordPath", "Path to recorded calls:");
  SetLocalText(this, 1174, "RemoteCode", "Password for remotecontrol");
  SetLocalText(this, kPasswordButton, "ChangePW", "change password");
  SetLocalText(this, 1193, "MaxRecTime", "Max. record time");
  ::SetDlgItemText(m_hWnd, kPathField, kDefaultPhoneBook);
}

void Phone::InitDlg() {
  const BOOL present = IsDevicePresent(kDevice);
  if (!present) EnableControls(this, {IDOK, kPathField}, FALSE);

  QXLOCATION location;
  // A failed read short-circuits to tone; otherwise a dial mode other than 0 means pulse.
  const bool pulse = ReadLocation(location) == QX_SET_OK && location.dwDialMode != 0;
  ::CheckRadioButton(m_hWnd, kTone, kPulse, pulse ? kPulse : kTone);
  if (!present) EnableControls(this, {kTone, kPulse}, FALSE);

  const BOOL tam = ReadWordOrDefault(kTamAvailable, 0, false) != 0;
  // Remote access counts only together with an answering machine. The value must be set before
  // EnableTam can run, since that method uses it for the password button.
  m_bRemote = tam && ReadWordOrDefault(kRemoteAvailable, 0, false) != 0;
  const BOOL withTam = present && tam;
  if (withTam) {
    const bool active = ReadWordOrDefault(kActive, 0) == 1;
    ::CheckDlgButton(m_hWnd, kTam, active ? 1 : 0);
    // An active machine leaves the other fields as they are and at most loses the password button;
    // an inactive one has its whole group disabled through EnableTam.
    if (active) {
      if (!m_bRemote) EnableControls(this, {kPasswordButton}, FALSE);
    } else {
      EnableTam(FALSE);
    }
  } else {
    ::CheckDlgButton(m_hWnd, kTam, 0);
    EnableControls(this, {kTam, kRingField, kMsgField, kRecordField, kPasswordButton, kDurationField}, FALSE);
  }

  if (withTam) {
    ::SetDlgItemInt(m_hWnd, kRingField, ReadWordOrDefault(kRingCount, 5), FALSE);
  } else {
    ::SetDlgItemInt(m_hWnd, kRingField, 5, FALSE);
    // Without a usable machine the field shows 5 without reading the stored ring count, and the
    // spin bar is disabled along with it.
    EnableControls(this, {kRingField, kSpin}, FALSE);
  }
  InitPath(m_hWnd, kMsgPath, kDefaultMsgPath, kMsgField);
  ::SetDlgItemInt(m_hWnd, kDurationField, ReadWordOrDefault(kDuration, 60), FALSE);
  InitPath(m_hWnd, kRecordPath, kDefaultRecordPath, kRecordField);
}

void Phone::EnableTam(BOOL enable) {
  EnableControls(this, {kRingField, kSpin, kMsgField, kRecordField, kDurationField}, enable);
  // The password button needs both conditions: switching the machine on does not enable it when
  // remote access is absent.
  EnableControls(this, {kPasswordButton}, enable && m_bRemote);
}

void Phone::OnTamClicked() { EnableTam(::IsDlgButtonChecked(m_hWnd, kTam) != 0); }

void Phone::OnChangePassword() {
  Password dialog(this);
  dialog.DoModal();
}

void Phone::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
  // A standard window scroll bar arrives as a null pointer, so that test has to come before the
  // control id is asked for.
  if (pScrollBar == nullptr || ::GetDlgCtrlID(pScrollBar->m_hWnd) != kSpin) return;
  // Thumb movements and the end-of-scroll message are ignored; otherwise one click could count
  // more than once.
  if (nSBCode != SB_LINEUP && nSBCode != SB_LINEDOWN) return;
  const UINT value = FieldNumber(m_hWnd, kRingField);
  UINT next = 0;
  if (nSBCode == SB_LINEUP) {
    const UINT max = ReadWordOrDefault(kMaxRings, 25, false);
    // A value already at or over the limit is set to the limit: with a maximum of 25, 24 becomes
    // 25 and 40 becomes 25. The step down treats the minimum in the same way. Setting the text
    // also reaches OnChangePhoneRingCount, which checks the opposite limit.
    next = value < max ? value + 1 : max;
  } else {
    const UINT min = ReadWordOrDefault(kMinRings, 1, false);
    next = value > min ? value - 1 : min;
  }
  ::SetDlgItemInt(m_hWnd, kRingField, next, FALSE);
}

void Phone::OnChangePhoneRingCount() {
  // An empty or unreadable field counts as 0 and is therefore raised to a minimum of 1. Setting
  // the text triggers this handler again; with the minimum not above the maximum, the second pass
  // finds a value in range and changes nothing.
  const UINT value = FieldNumber(m_hWnd, kRingField);
  const UINT max = ReadWordOrDefault(kMaxRings, 25, false);
  const UINT min = ReadWordOrDefault(kMinRings, 1, false);
  if (value > max) {
    ::SetDlgItemInt(m_hWnd, kRingField, max, FALSE);
  } else if (value < min) {
    ::SetDlgItemInt(m_hWnd, kRingField, min, FALSE);
  }
}

void Phone::OnOK() {
  CConfigPage::OnOK();
  DataTransfer();
}

BOOL Phone::EntryCheck(LPCSTR lpszName, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    char name[128] = "";
    // The comparison is exact, including case. An entry that cannot be read counts as no match,
    // and with no entries the name is new. The list is read from the configuration again for each
    // call.
    if (ReadListName(i, name, sizeof name - 1) && std::strcmp(name, lpszName) == 0) return FALSE;
  }
  return TRUE;
}

// Every live record whose name is not yet in the phone list is appended behind the list's last
// entry. An entry that cannot be written ends the import: a gap would hide the later ones.
void Phone::DataTransfer() {
  char path[256] = "";
  ::GetDlgItemText(m_hWnd, kPathField, path, sizeof path);
  const HFILE file = ::_lopen(path, OF_READ);
  if (file == HFILE_ERROR) {
    // A file that cannot be opened imports nothing, and the field goes back to the default path.
    LocalMessageBox("FileNotFound", "Information", MB_OK);
    ::SetDlgItemText(m_hWnd, kPathField, kDefaultPhoneBook);
    return;
  }
  int count = 0;
  // Entries are numbered from 0 without gaps, so the first index whose name cannot be read is both
  // the length of the list and the place for the next entry.
  for (char name[201]; ReadListName(count, name, sizeof name - 1);) ++count;
  // The seek returns the new position; anything but 865 means the header could not be skipped, and
  // no record is read.
  if (::_llseek(file, kPhoneBookHeaderSize, 0) == static_cast<LONG>(kPhoneBookHeaderSize)) {
    BYTE record[kPhoneBookRecordSize];
    PhoneBookEntry entry;
    // Only complete records are taken: a remainder of 500 bytes at the end of the file, or a read
    // error, ends the loop.
    while (::_lread(file, record, sizeof record) == sizeof record) {
      // Since count includes entries appended in this run, a second record with the same name in
      // the file is skipped too.
      if (!ParsePhoneBookRecord(record, entry) || !EntryCheck(entry.name.c_str(), count)) continue;
      // The number is not written when the name has failed.
      if (!WriteString(ListItem(kListName, count), entry.name) ||
          !WriteString(ListItem(kListNumber, count), entry.number)) {
        break;
      }
      ++count;
    }
  }
  ::_lclose(file);
}

void CMyPropertySheet::ReadPhoneDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadPhoneDlgWriteToOrvcfg\r\n");
  const HWND page = pPage->m_hWnd;
  const bool tone = ::IsDlgButtonChecked(page, kTone) != 0;
  QXLOCATION location;
  // The location is read first so that writing it back changes the dial mode and keeps its other
  // fields.
  ReadLocation(location);
  location.dwDialMode = tone ? 0 : 1;
  QX_SETTINGS(0, 1, QX_SETTINGS_LOCATION, &location);

  // The configuration uses the opposite coding to the location record: tone is 1 here but 0 there,
  // and pulse is 0 here but 1 there.
  const WORD mode = tone ? 1 : 0;
  WriteWord(kDialMode, mode);
  char text[256];
  // For tone this gives "hardware\devices\phone\dialmode,1,WORD", without the leading backslash of
  // kDialMode. Both sections receive the same line, so they agree with the item just written.
  std::snprintf(text, sizeof text, "hardware\\devices\\phone\\dialmode,%d,WORD", mode);
  for (LPCSTR section : {"9000", "9001"}) ::WritePrivateProfileString(section, "addnode7", text, "orvcfg.ini");

  WriteWord(kActive, ::IsDlgButtonChecked(page, kTam) != 0 ? 1 : 0);
  WriteWord(kRingCount, static_cast<WORD>(FieldNumber(page, kRingField)));
  for (const auto& [item, field] : {std::pair{kMsgPath, kMsgField}, std::pair{kRecordPath, kRecordField}}) {
    ::GetDlgItemText(page, field, text, sizeof text);
    // Paths are stored in upper case, matching what InitPath shows.
    const std::string path = Upper(text);
    WriteItem(item, CONFIG_STRING, path.c_str(), static_cast<WORD>(path.size()));
  }
  // RecordTime limits the seconds: 3 is stored as 5 and 1200 as 999. An unreadable field counts as
  // 0 and so also becomes 5.
  WriteWord(kDuration, Phone::RecordTime(FieldNumber(page, kDurationField)));
}
