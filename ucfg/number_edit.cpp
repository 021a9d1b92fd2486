/*
 * Passes a typed character on to the edit control's default handling only if AcceptsChar allows
 * it; a refused one goes no further.
 */
#include "ucfg/number_edit.h"

#include <cstring>

#include "platform/present/vkeys.h"

namespace vexaconf {

bool AcceptsChar(UINT ch, LPCSTR extra) {
  if ((ch >= '0' && ch <= '9') || ch == VK_BACK) return true;
  // Zero is excluded because strchr would find the terminator of extra. The upper bound stops
  // larger codes from being cut to a char: 0x12C would pass as a comma, 0x2C.
  return ch != 0 && ch < 0x100 && std::strchr(extra, static_cast<int>(ch)) != nullptr;
}

}  // namespace vexaconf

// clang-format off
BEGIN_MESSAGE_MAP(CDecimalEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CPhoneSubNumberEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CPageListEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()
// clang-format on

void CDecimalEdit::OnChar(UINT nChar, UINT, UINT) {
  if (vexaconf::AcceptsChar(nChar, ".")) Default();
}

void CPhoneSubNumberEdit::OnChar(UINT nChar, UINT, UINT) {
  if (vexaconf::AcceptsChar(nChar, "")) Default();
}

void CPageListEdit::OnChar(UINT nChar, UINT, UINT) {
  if (vexaconf::AcceptsChar(nChar, ",-")) Default();
}
