/*
 * Paints the whole progress window from scratch on each WM_PAINT. OnPaint draws the face, the
 * texts and the groove downwards in steps of the font height, then asks BarInside where the bar
 * lies and fills it in proportion to the two counts. The counts are read through pointers at paint
 * time, so whoever changes them has to invalidate the window to make the change visible.
 */
#include "tools/orvuninst/progress_wnd.h"

#include "platform/kernel/muldiv.h"

// clang-format off
BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr COLORREF kGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kDarkGrey = RGB(0x70, 0x70, 0x70);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void Line(CDC& dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, colour);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
  // The old pen goes back in before the new one is destroyed, because GDI does not delete an
  // object that is still selected.
  dc.SelectObject(old);
}

void Fill(CDC& dc, const CRect& rect, COLORREF colour) {
  CBrush brush;
  brush.CreateSolidBrush(colour);
  dc.FillRect(&rect, &brush);
}

}  // namespace

CProgressWnd::CProgressWnd(LPCSTR lpszTitle, LPCSTR lpszPackage)
    : m_strTitle(lpszTitle != nullptr ? lpszTitle : ""), m_strPackage(lpszPackage != nullptr ? lpszPackage : "") {}

BOOL CProgressWnd::Create(const CRect& rect, CWnd* pParent, UINT nID) {
  return CWnd::Create(AfxRegisterWndClass(0), m_strTitle.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent,
                      nID);
}

// Keeps the addresses, not the values: both integers must live as long as the window can be
// painted. A null total hides the bar, a null done count shows it empty.
void CProgressWnd::SetCounts(const int* pDone, const int* pTotal) {
  m_pDone = pDone;
  m_pTotal = pTotal;
}

// With a client area of 400 by 200, height 16 and width 7, the name's space ends at 80 and the bar
// starts at 80 + (200 - 80 - 32) / 2 = 124. The bar is then (38, 124, 341, 156) and its inside
// (40, 126, 339, 154).
CRect CProgressWnd::BarInside(const CRect& client, int nTextHeight, int nCharWidth) {
  const int h = nTextHeight;
  // A text height below the name (title, groove, name), then centred in what is left.
  const int below_name = client.top + h + 2 * h + h + h;
  const int top = below_name + (client.bottom - below_name - 2 * h) / 2;
  const CRect bar(client.left + 10 + 4 * nCharWidth, top, client.right - 10 - 7 * nCharWidth, top + 2 * h);
  // Inside the frame and the lines along its edges.
  return CRect(bar.left + 2, bar.top + 2, bar.right - 2, bar.bottom - 2);
}

void CProgressWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  CFont font;
  // Eight points in pixels: at 96 dpi 8 * 96 / 72 rounds to 11. The minus sign asks for the
  // character height without internal leading.
  const int height = -::MulDiv(8, dc.GetDeviceCaps(LOGPIXELSY), 72);
  font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  CFont* old_font = dc.SelectObject(&font);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  const int h = metrics.tmHeight, c = metrics.tmAveCharWidth;
  dc.SetTextColor(kBlack);
  dc.SetBkColor(kGrey);

  // The face and its raised border.
  Fill(dc, r, kGrey);
  Line(dc, kWhite, r.left, r.bottom - 1, r.left, r.top);
  Line(dc, kWhite, r.left, r.top, r.right - 1, r.top);
  Line(dc, kBlack, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  // LineTo leaves out its end pixel, so the line runs to r.left - 1 to colour the corner at
  // r.left.
  Line(dc, kBlack, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
  Line(dc, kDarkGrey, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
  Line(dc, kDarkGrey, r.right - 2, r.bottom - 2, r.left, r.bottom - 2);

  int y = r.top + h;
  dc.TextOut(r.left + 10, y, m_strTitle.c_str(), static_cast<int>(m_strTitle.size()));
  y += 2 * h;
  Line(dc, kDarkGrey, r.left + 10, y, r.right - 10, y);
  Line(dc, kWhite, r.left + 10, y + 1, r.right - 10, y + 1);
  y += h;
  dc.TextOut(r.left + 10, y, m_strPackage.c_str(), static_cast<int>(m_strPackage.size()));

  const CRect inside = BarInside(r, h, c);
  // Undoes the inset of 2 made in BarInside; the two have to change together.
  const CRect bar(inside.left - 2, inside.top - 2, inside.right + 2, inside.bottom + 2);
  dc.TextOut(r.left + 10, bar.top + h / 2, "0%", 2);
  dc.TextOut(r.right - 10 - 5 * c, bar.top + h / 2, "100%", 4);
  const int total = m_pTotal != nullptr ? *m_pTotal : 0;
  // Guards the division below. With no total only the percent labels appear.
  if (total != 0) {
    // The frame, black inner lines along the left and top, white along the bottom and right.
    CBrush frame;
    frame.CreateSolidBrush(kDarkGrey);
    dc.FrameRect(&bar, &frame);
    Line(dc, kBlack, bar.left + 1, bar.bottom - 2, bar.left + 1, bar.top + 1);
    Line(dc, kBlack, bar.left + 1, bar.top + 1, bar.right - 1, bar.top + 1);
    Line(dc, kWhite, bar.left + 1, bar.bottom - 2, bar.right - 2, bar.bottom - 2);
    Line(dc, kWhite, bar.right - 2, bar.top + 1, bar.right - 2, bar.bottom - 1);
    Fill(dc, inside, kWhite);
    int done = m_pDone != nullptr ? *m_pDone : 0;
    done = done < 0 ? 0 : done > total ? total : done;
    // Multiplies before dividing, as done / total alone would be 0 until the end: 299 pixels at 3
    // of 6 give 149.
    const int width = static_cast<int>(static_cast<long>(inside.Width()) * done / total);
    if (width > 0) Fill(dc, CRect(inside.left, inside.top, inside.left + width, inside.bottom), kBlue);
  }
  dc.SelectObject(old_font);
}
