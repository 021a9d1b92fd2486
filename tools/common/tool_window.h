// What the tools' windows draw and answer alike: bitmaps copied unscaled, and the colour band's
// palette realised on 8-bit displays.
#pragma once

#include "platform/classlib/afxwin.h"
#include "tools/common/about_box.h"
#include "ucfg/controls/colorband.h"

namespace orv::tools {

// Copies the bitmap unscaled with its top left at (x, y) and frees it; FALSE without a bitmap.
BOOL DrawBitmap(CDC& dc, HBITMAP hBitmap, int x, int y);
// On an 8-bit display realises the band's palette in the window and repaints the window when
// entries changed; TRUE then.
BOOL RealizeBandPalette(CWnd& window, CColorBand& band);
// WM_PALETTECHANGED: realises again unless the window or one of its children changed it.
void OnBandPaletteChanged(CWnd& window, CColorBand& band, CWnd* pFocusWnd);
// A minimised window's painting: the program icon in the middle; FALSE when not minimised.
BOOL DrawIconWhenMinimised(CWnd& window, CDC& dc, UINT nIconId);
// The program icon, as the answer to WM_QUERYDRAGICON.
HCURSOR DragIcon(UINT nIconId);
// A release of the left button over the logo opens the about box; FALSE elsewhere.
BOOL AboutOnLogo(CWnd& window, const CRect& logo, CPoint point, UINT nAboutId, const CLanguageIni& texts,
                 CAboutBox::Lookup lookup);
// Puts the window in the middle of the screen.
void CentreOnScreen(CWnd& window);

}  // namespace orv::tools
