// The recording settings group of the Audio CD, Video CD, TV and Radio pages: quality list,
// level field with its spin bar and record-time field for the items under
// \hardware\devices\<device>\recording. CRecordingPage holds the group's fields and handles the
// spin bar and the two fields' changes.
#pragma once

#include "ucfg/config_page.h"
#include "ucfg/number_edit.h"

namespace vexaconf {

struct RecordingGroup {
  LPCSTR device;  // "cd_audio": the node under \hardware\devices
  int quality;    // drop-down list
  int level;      // level field, in per cent
  int spin;       // the level field's spin scroll bar
  int duration;   // record-time field; 0 when the page has none
};

// The group's item of a device: \hardware\devices\<device>\recording\<name>.
CString RecordingItem(LPCSTR device, LPCSTR name);
// The texts of the group's labels; a label id of 0 is left out.
void SetRecordingTexts(CWnd* page, int quality, int level, int duration, int second);
// The quality list filled with its three texts and set to the stored quality (its default
// written when missing), disabled without the device; and the quality stored from the list.
void InitQualityList(CWnd* page, LPCSTR device, int list, BOOL present);
void WriteQuality(CWnd* page, LPCSTR device, int list);

}  // namespace vexaconf

class CRecordingPage : public CConfigPage {
public:
  CRecordingPage(UINT nIDTemplate, UINT nIDCaption, const vexaconf::RecordingGroup& group)
      : CConfigPage(nIDTemplate, nIDCaption), m_group(group) {}

  // The three settings, each read with its default written; without the device the group's
  // controls are disabled.
  void InitLevel(BOOL bPresent);
  void InitDuration(BOOL bPresent);
  void InitQuality(BOOL bPresent);
  // Binds the level and record-time fields as decimal fields.
  void BindFields();
  // audiolevel, duration (when the page has the field) and quality, by the group's rules.
  void WriteRecordingGroup();

  const vexaconf::RecordingGroup& Group() const { return m_group; }

protected:
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

  CString FieldText(int id) const;

  vexaconf::RecordingGroup m_group;
  CDecimalEdit m_level;
  CDecimalEdit m_duration;
};
