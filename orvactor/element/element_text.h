// The one typeface of the element texts: "Times New Roman" at a character height in pixels.
#pragma once

#include "platform/classlib/afxwin.h"
#include "platform/kernel/ansi.h"

inline BOOL CreateElementFont(CFont& font, int height) {
  return font.CreateFont(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         "Times New Roman");
}

// An OEM text as the ANSI text it is drawn and edited in.
inline CString OemTextToAnsi(const CString& oem) {
  CString ansi;
  LPSTR buffer = ansi.GetBuffer(oem.GetLength());
  OemToAnsi(oem, buffer);
  ansi.ReleaseBuffer(oem.GetLength());
  return ansi;
}
