/*
 * Moves a device's recording settings between the configuration and the page's controls, with item
 * paths built from the device name. The free functions handle labels and the quality list and need
 * only a window, so pages outside CRecordingPage can use them too. CRecordingPage adds the level
 * and record-time fields, with the control ids in m_group deciding what exists. The Init methods
 * fill the controls, the message handlers correct them, and WriteRecordingGroup stores them.
 */
#include "ucfg/recording_group.h"

#include <cstdio>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "ucfg/page_helpers.h"

namespace vexaconf {

CString RecordingItem(LPCSTR device, LPCSTR name) {
  char item[CONFIG_MAX_PATH + 1];
  // Device "radio" and name "quality" give \hardware\devices\radio\recording\quality.
  orv::FormatBounded(item, sizeof item, "\\hardware\\devices\\%s\\recording\\%s", device, name);
  return CString(item);
}

void SetRecordingTexts(CWnd* page, int quality, int level, int duration, int second) {
  if (quality != 0) SetLocalText(page, quality, "RecQuality", "Record quality");
  if (level != 0) SetLocalText(page, level, "AudioLevel", "Audio level");
  if (duration != 0) SetLocalText(page, duration, "MaxRecTime", "Max. record time");
  if (second != 0) SetLocalText(page, second, "Second", "Sec");
}

void InitQualityList(CWnd* page, LPCSTR device, int list, BOOL present) {
  // The order matters: a text's position in the list is the index that QualityIndex and
  // QualityOfIndex convert, so the list must not be sorted or rearranged. Each key is also its own
  // fallback text.
  for (LPCSTR key : {"poor", "average", "good"}) {
    const CString text = GetLocalText(key, key);
    ::SendDlgItemMessage(page->m_hWnd, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
  }
  const WORD quality = ReadWordOrDefault(RecordingItem(device, "quality"), kDefaultQuality);
  ::SendDlgItemMessage(page->m_hWnd, list, CB_SETCURSEL, static_cast<WPARAM>(QualityIndex(quality)), 0);
  if (!present) EnableControls(page, {list}, FALSE);
}

void WriteQuality(CWnd* page, LPCSTR device, int list) {
  // The result is narrowed to a signed short, so a list without a selection yields -1.
  const auto index = static_cast<short>(::SendDlgItemMessage(page->m_hWnd, list, CB_GETCURSEL, 0, 0));
  WriteWord(RecordingItem(device, "quality"), QualityOfIndex(index));
}

}  // namespace vexaconf

using namespace vexaconf;

// clang-format off
BEGIN_MESSAGE_MAP(CRecordingPage, CConfigPage)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()
// clang-format on

void CRecordingPage::BindFields() {
  m_level.SubclassDlgItem(static_cast<UINT>(m_group.level), this);
  // A duration id of 0 marks a page without that field; the initialising and writing methods make
  // the same test.
  if (m_group.duration != 0) m_duration.SubclassDlgItem(static_cast<UINT>(m_group.duration), this);
}

void CRecordingPage::InitLevel(BOOL bPresent) {
  const DWORD level = ReadDwordOrDefault(RecordingItem(m_group.device, "audiolevel"), kDefaultAudioLevel);
  ::SetDlgItemInt(m_hWnd, m_group.level, AudioLevelPercent(level), FALSE);
  if (!bPresent) EnableControls(this, {m_group.level, m_group.spin}, FALSE);
}

void CRecordingPage::InitDuration(BOOL bPresent) {
  if (m_group.duration == 0) return;
  const WORD duration = ReadWordOrDefault(RecordingItem(m_group.device, "duration"), kDefaultDuration);
  ::SetDlgItemText(m_hWnd, m_group.duration, RecordTimeText(duration));
  if (!bPresent) EnableControls(this, {m_group.duration}, FALSE);
}

void CRecordingPage::InitQuality(BOOL bPresent) { InitQualityList(this, m_group.device, m_group.quality, bPresent); }

CString CRecordingPage::FieldText(int id) const {
  char text[256] = "";
  ::GetDlgItemText(m_hWnd, id, text, sizeof text);
  return CString(text);
}

void CRecordingPage::WriteRecordingGroup() {
  WriteDword(RecordingItem(m_group.device, "audiolevel"), AudioLevelOfText(FieldText(m_group.level)));
  if (m_group.duration != 0) WriteWord(RecordingItem(m_group.device, "duration"), DurationOfText(FieldText(m_group.duration)));
  WriteQuality(this, m_group.device, m_group.quality);
}

void CRecordingPage::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) {
  // The id test leaves other scroll bars on a derived page alone.
  if (pScrollBar == nullptr || ::GetDlgCtrlID(pScrollBar->m_hWnd) != m_group.spin) return;
  if (nSBCode != SB_LINEUP && nSBCode != SB_LINEDOWN) return;
  ::SetDlgItemText(m_hWnd, m_group.level, SpinAudioLevel(FieldText(m_group.level), nSBCode == SB_LINEUP));
}

BOOL CRecordingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(lParam) == EN_CHANGE) {
    const int id = static_cast<int>(LOWORD(wParam));
    // An empty text means that there is nothing to correct. Rewriting the field only when needed
    // keeps the user's text and stops the change notification from repeating without end.
    CString corrected;
    if (id == m_group.level) corrected = CheckedAudioLevel(FieldText(id));
    // The test against 0 keeps a page without a record-time field from matching control id 0.
    if (id == m_group.duration && id != 0) corrected = CheckedRecordTime(FieldText(id));
    if (!corrected.IsEmpty()) ::SetDlgItemText(m_hWnd, id, corrected);
  }
  return CConfigPage::OnCommand(wParam, lParam);
}
