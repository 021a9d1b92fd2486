/*
 * Paints a strip of colours, side by side from left to right, in a way suited to the display.
 * OnCreate picks the mode and, on a palette display, has CreateBandPalette build the colours;
 * OnPaint then asks the virtual GetColorCount and GetColor what to draw. Derived ramps change only
 * those two, and the palette and the painting must get the same count from them, because strip i
 * is drawn with palette entry i.
 */
#include "ucfg/controls/colorband.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr int kRainbowColors = 180;
constexpr int kRampColors = 60;
constexpr int kPaletteSize = 256;

// A component taken modulo 256.
BYTE Component(std::int32_t value) { return static_cast<BYTE>(value & 0xFF); }

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CColorBand, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

CColorBand::CColorBand() = default;
CColorBand::~CColorBand() = default;

int CColorBand::CountFor(int fewColors) const {
  if (m_nMode == 0 || m_nMode == 2) return fewColors;
  // Without a window there is no width to count, and GetColor answers a count of 0 with black.
  if (!m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  return client.Width();
}

int CColorBand::GetColorCount() { return CountFor(kRainbowColors); }

COLORREF CColorBand::GetColor(int nIndex, int nCount) {
  if (nCount <= 0) return 0;
  const std::int32_t i = nIndex, n = nCount;
  // The index is scaled to 0..254 to choose a band. The bands compute with 255 * i and multiples
  // of n instead of x, so only one division rounds: for i = 28 of 180, x is 39 and green is 252.
  const std::int32_t x = (255 * i) / n;
  std::int32_t r, g, b;
  if (x < 40) {
    r = 0, g = (255 * 255 * i) / (40 * n), b = 255;
  } else if (x < 80) {
    r = 0, g = 255, b = 255 + (255 * (40 * n - 255 * i)) / (40 * n);
  } else if (x < 135) {
    // Counted from 60, not 80: red starts at about 70 where this band begins.
    r = (255 * (255 * i - 60 * n)) / (75 * n), g = 255, b = 0;
  } else if (x < 150) {
    r = 255, g = 255, b = 0;
  } else if (x < 245) {
    r = 255, g = 255 + (255 * (150 * n - 255 * i)) / (95 * n), b = 0;
  } else {
    r = 255, g = 0, b = (255 * (255 * i - 245 * n)) / (10 * n);
  }
  return RGB(Component(r), Component(g), Component(b));
}

BOOL CColorBand::CreateBandPalette() {
  if (m_nMode != 2) return TRUE;
  // At most 256 because m_entries has that many places, and at least 1 because LOGPALETTE already
  // contains one entry; the block adds room for count - 1 more.
  const int count = std::clamp(GetColorCount(), 1, kPaletteSize);
  std::vector<BYTE> block(sizeof(LOGPALETTE) + (count - 1) * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    const COLORREF colour = GetColor(i, count);
    m_entries[static_cast<std::size_t>(i)] = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    palette->palPalEntry[i] = m_entries[static_cast<std::size_t>(i)];
  }
  return m_palette.CreatePalette(palette);
}

int CColorBand::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  {
    CClientDC dc(this);
    const int colours = dc.GetDeviceCaps(NUMCOLORS);
    if ((dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0) {
      m_nMode = 2;
    } else if (colours > 16 || colours <= 0) {
      m_nMode = 1;
    } else {
      m_nMode = 0;
    }
  }
  if (m_nMode == 1) return 0;
  try {
    // The buffer must be filled before CreateBandPalette, which writes to it by index. If memory
    // runs out, the band falls back to direct colours; a failed palette ends the window's
    // creation.
    m_entries.assign(kPaletteSize, PALETTEENTRY{});
  } catch (const std::bad_alloc&) {
    m_nMode = 1;
    return 0;
  }
  return CreateBandPalette() ? 0 : -1;
}

void CColorBand::OnPaint() {
  CPaintDC dc(this);
  CPalette* old_palette = nullptr;
  if (m_nMode == 2 && m_palette.GetSafeHandle()) {
    old_palette = dc.SelectPalette(&m_palette, FALSE);
    dc.RealizePalette();
  }
  CRect client;
  GetClientRect(&client);
  const int count = GetColorCount();
  // A fractional step spreads the strips over the whole width without gaps: 300 pixels for 180
  // colours gives 1.67, so the strips run 0 to 1, 1 to 3, 3 to 5.
  const double step = count > 0 ? static_cast<double>(client.Width()) / count : 0.0;
  double x = 0;
  for (int i = 0; i < count; ++i) {
    CRect rect(static_cast<int>(x), client.top, static_cast<int>(x + step), client.bottom);
    if (m_nMode == 0) {
      CBrush brush(GetColor(i, count));
      dc.FillRect(&rect, &brush);
    } else {
      dc.SetBkColor(m_nMode == 2 ? PALETTEINDEX(static_cast<WORD>(i)) : GetColor(i, count));
      // Opaque text output with no characters fills the rectangle with the background colour and
      // needs no brush.
      dc.ExtTextOut(rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
    }
    x += step;
  }
  if (old_palette != nullptr) dc.SelectPalette(old_palette, FALSE);
}

CColorRamp::CColorRamp(int nChannel) : m_nChannel(nChannel) {}

int CColorRamp::GetColorCount() { return CountFor(kRampColors); }

COLORREF CColorRamp::GetColor(int nIndex, int nCount) {
  if (nCount <= 0) return 0;
  // The last strip stays just below full strength: index 59 of 60 gives 250.
  const BYTE v = Component((255 * nIndex) / nCount);
  switch (m_nChannel) {
    case 0: return RGB(v, 0, 0);
    case 1: return RGB(0, v, 0);
    default: return RGB(0, 0, v);
  }
}

COLORREF CGreyRamp::GetColor(int nIndex, int nCount) {
  if (nCount <= 0) return 0;
  const BYTE v = Component((255 * nIndex) / nCount);
  return RGB(v, v, v);
}
