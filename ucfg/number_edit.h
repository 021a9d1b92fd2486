// The number fields: edit controls that drop the characters typed that are not part of their
// kind of number. Only typed characters are filtered; pasted text goes in as it is.
#pragma once

#include "platform/classlib/afxwin.h"

namespace vexaconf {
// Whether `ch` may be typed into a field that takes digits and the `extra` characters.
bool AcceptsChar(UINT ch, LPCSTR extra);
}  // namespace vexaconf

// Digits, "." and Backspace: levels, record times and picture sizes.
class CDecimalEdit : public CEdit {
protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

// Digits and Backspace: ring counts, access codes, disk space.
class CPhoneSubNumberEdit : public CEdit {
protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

// Digits, ",", "-" and Backspace: teletext page lists.
class CPageListEdit : public CEdit {
protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};
