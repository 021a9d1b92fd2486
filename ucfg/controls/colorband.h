// The colour bands: thin strips showing a hue rainbow (CColorBand itself) or a colour ramp
// (CColorRamp, CGreyRamp). The display mode is decided when the window is made: 2 with a
// palette (the band realises its own, which the owner may realise too), 1 with many colours
// (one column per pixel), 0 with 16 colours or fewer (a few brushes that the display dithers).
#pragma once

#include <vector>

#include "platform/classlib/afxwin.h"

class CColorBand : public CWnd {
public:
  CColorBand();
  ~CColorBand() override;

  static constexpr int kUnknownMode = -1;
  // -1 before the window is made.
  int GetDisplayMode() const { return m_nMode; }
  // The band's palette; only in mode 2 does it hold one.
  CPalette* GetPalette() { return &m_palette; }

  virtual BOOL CreateBandPalette();
  virtual int GetColorCount();
  virtual COLORREF GetColor(int nIndex, int nCount);

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  // The width in pixels in mode 1 (and before the window exists), else `fewColors`.
  int CountFor(int fewColors) const;

  int m_nMode = kUnknownMode;
  CPalette m_palette;
  std::vector<PALETTEENTRY> m_entries;  // the palette's buffer, 256 entries
};

// A ramp from black to full strength in one channel: 0 red, 1 green, 2 blue.
class CColorRamp : public CColorBand {
public:
  explicit CColorRamp(int nChannel);
  int GetColorCount() override;
  COLORREF GetColor(int nIndex, int nCount) override;

protected:
  int m_nChannel;
};

// A ramp from black to white.
class CGreyRamp : public CColorRamp {
public:
  CGreyRamp() : CColorRamp(0) {}
  COLORREF GetColor(int nIndex, int nCount) override;
};
