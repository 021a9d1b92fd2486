/*
 * A slider control drawn entirely by its own code. Mouse and keyboard handlers compute a position
 * and pass it to SetPos, which limits it to the range and invalidates the strip the thumb crosses.
 * OnPaint draws the control and then reports the position to the parent, so notifications follow
 * painting, not input. ThumbLeft and OnMouseMove are inverse mappings between position and pixel
 * and must be changed together.
 */
#include "ucfg/controls/slider.h"

#include <algorithm>

#include "platform/present/vkeys.h"
#include "platform/user/controls_styles.h"

// clang-format off
BEGIN_MESSAGE_MAP(CSlider, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()
// clang-format on

namespace {

// Horizontal offsets of the two thumb pictures, used for the image and its mask alike.
constexpr int kThumbSourceFocused = 32;
constexpr int kThumbSource = 40;

void FillSolid(CDC& dc, int left, int top, int right, int bottom, COLORREF colour) {
  CBrush brush(colour);
  CRect rect(left, top, right, bottom);
  dc.FillRect(&rect, &brush);
}

}  // namespace

CSlider::CSlider() = default;
CSlider::~CSlider() = default;

BOOL CSlider::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The class has no background brush, since OnEraseBkgnd fills the background.
  LPCSTR window_class = AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW));
  return CWnd::Create(window_class, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, rect, pParentWnd, nID);
}

int CSlider::TrackWidth() const {
  CRect client;
  GetClientRect(&client);
  // The distance the thumb's left edge can travel, which is why the thumb's width is taken off
  // too.
  return client.Width() - 2 * kMargin - kThumbWidth;
}

double CSlider::Fraction(int nPos) const {
  // Prevents a division by zero for an empty range. A reversed range works: from 10 to 0, position
  // 5 gives -5 / -10 = 0.5.
  if (m_nMax == m_nMin) return 0.0;
  return static_cast<double>(nPos - m_nMin) / (m_nMax - m_nMin);
}

int CSlider::ThumbLeft(int nPos) const {
  CRect client;
  GetClientRect(&client);
  return client.left + kMargin + static_cast<int>(TrackWidth() * Fraction(nPos));
}

void CSlider::SetPos(int nPos, BOOL bRedraw) {
  // The minimum may be the larger end, so the limits are sorted before clamping. Callers rely on
  // the clamp and pass values beyond the range.
  const int low = std::min(m_nMin, m_nMax), high = std::max(m_nMin, m_nMax);
  const int old_left = ThumbLeft(m_nPos);
  m_nPos = static_cast<short>(std::clamp(nPos, low, high));
  if (!bRedraw || !m_hWnd) return;
  const int new_left = ThumbLeft(m_nPos);
  CRect client;
  GetClientRect(&client);
  // One strip covers the old and the new thumb with a pixel to spare on each side. Without a
  // redraw this call causes no notification either, as that is sent from OnPaint.
  CRect strip(std::min(old_left, new_left) - 1, client.top, std::max(old_left, new_left) + kThumbWidth + 1,
              client.bottom);
  InvalidateRect(&strip);
}

void CSlider::GetRange(int& nMin, int& nMax) const {
  nMin = m_nMin;
  nMax = m_nMax;
}

void CSlider::SetRange(int nMin, int nMax, BOOL bRedraw) {
  // Moving from 0..100 at 50 to 20..200 gives 50 * 180 / 100 + 20 = 110.
  const int old_span = m_nMax - m_nMin;
  // The position keeps its fraction of the range, reckoned from an old minimum of 0; an old
  // range without width leaves it at the new minimum.
  const int pos = old_span != 0 ? m_nPos * (nMax - nMin) / old_span + nMin : nMin;
  m_nMin = static_cast<short>(nMin);
  m_nMax = static_cast<short>(nMax);
  // An old minimum other than 0 can carry the result out of range: 200 in 100..200 becomes 20 for
  // 0..10 and is cut to 10.
  m_nPos = static_cast<short>(std::clamp(pos, std::min(nMin, nMax), std::max(nMin, nMax)));
  if (bRedraw && m_hWnd) Invalidate();
}

void CSlider::SetStep(int nStep, UINT nFlags) {
  m_nStep = nStep;
  m_nFlags = nFlags;
}

BOOL CSlider::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  FillSolid(*pDC, client.left, client.top, client.right, client.bottom, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CSlider::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int thumb = ThumbLeft(m_nPos);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);

  // The background around the thumb, which covers its own place.
  const int saved = ::SaveDC(dc.m_hDC);
  // Leaving out the thumb's area avoids flicker. The lowest 3 pixels are still filled, because old
  // ticks must be cleared there.
  dc.ExcludeClipRect(thumb, client.top, thumb + kThumbWidth, client.bottom - 3);
  FillSolid(dc, client.left, client.top, client.right, client.bottom, face);
  ::RestoreDC(dc.m_hDC, saved);

  const int l = client.left + kMargin, r = client.right - kMargin, t = client.top;
  // The order of the fills matters, as each covers part of what came before: white remains as the
  // bottom and right edge, black as the groove itself.
  FillSolid(dc, l + 1, t + 10, r, t + 13, RGB(255, 255, 255));
  FillSolid(dc, l + 1, t + 10, r - 1, t + 12, RGB(0xA0, 0xA0, 0xA0));
  FillSolid(dc, l, t + 9, r - 1, t + 12, face);
  FillSolid(dc, l, t + 9, r - 2, t + 11, RGB(0, 0, 0));

  if ((m_nFlags & kTicks) != 0) {
    const int track = TrackWidth();
    // An empty range or a step below 1 has the one tick at the minimum.
    const int step = m_nStep >= 1 && m_nMax > m_nMin ? m_nStep : m_nMax - m_nMin + 1;
    // A range of 20 to 200 with step 10 gets 19 ticks, each under the thumb's centre for its
    // value. A reversed range gets none, as the loop ends at once.
    for (int v = m_nMin; v <= m_nMax; v += step) {
      const int x = client.left + kMargin + kThumbWidth / 2 + static_cast<int>(track * Fraction(v));
      dc.MoveTo(x, client.bottom);
      dc.LineTo(x, client.bottom - 3);
    }
  }

  // From the resource module: the program's, or whichever a tool that shares the control names.
  if (!m_image.GetSafeHandle()) m_image.Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(kThumbImageId)));
  // Both bitmaps are loaded at the first paint and kept. If either is missing the thumb is not
  // drawn, but the rest is, and the parent is still notified.
  if (!m_mask.GetSafeHandle()) m_mask.Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(kThumbMaskId)));
  CDC memory;
  if (m_image.GetSafeHandle() && m_mask.GetSafeHandle() && memory.CreateCompatibleDC(&dc)) {
    const int source = GetFocus() == this ? kThumbSourceFocused : kThumbSource;
    CBitmap* old = memory.SelectObject(&m_mask);
    // The mask is combined by AND to clear the thumb's shape, then the image by OR to fill it, so
    // the background shows around it.
    dc.BitBlt(thumb, client.top, kThumbWidth, kThumbHeight, &memory, source, 0, SRCAND);
    memory.SelectObject(&m_image);
    dc.BitBlt(thumb, client.top, kThumbWidth, kThumbHeight, &memory, source, 0, SRCPAINT);
    memory.SelectObject(old);
  }

  if (CWnd* parent = GetParent()) {
    // Sent on every paint, even when the position is unchanged. A parent that invalidates the
    // slider in response would cause another paint, and so another message.
    parent->SendMessage(kSliderNotify, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(m_nPos));
  }
}

void CSlider::OnLButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (point.x <= client.left || point.x >= client.right || point.y <= client.top || point.y >= client.bottom) return;
  // With the capture, moves and the release arrive here even when the pointer leaves the control.
  SetCapture();
  SetFocus();
  m_bDragging = true;
}

void CSlider::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  CRect client;
  GetClientRect(&client);
  if (point.x < client.left || point.x > client.right) return;
  const int track = TrackWidth();
  int pos = m_nMin;
  if (track > 0) {
    // Puts the thumb's centre under the pointer: in 20..200 with a track of 90, a pointer 45
    // pixels along gives 20 + 45 * 180 / 90 = 110. Values beyond the ends are clamped by SetPos.
    pos = m_nMin + static_cast<int>(static_cast<double>(point.x - (kThumbWidth / 2 + kMargin + client.left)) *
                                    (m_nMax - m_nMin) / track);
  }
  SetPos(pos, TRUE);
}

void CSlider::OnLButtonUp(UINT, CPoint point) {
  ::ReleaseCapture();
  m_bDragging = false;
  CRect client;
  GetClientRect(&client);
  if (point.x < client.left || point.x > client.right) return;
  int pos = m_nPos;
  const int thumb = ThumbLeft(m_nPos);
  // The margins are tested first and jump to the ends; beside the thumb the position moves one
  // step towards the pointer. After a drag the thumb normally lies under the pointer, so the
  // position stays.
  if (point.x < client.left + kMargin) {
    pos = m_nMin;
  } else if (point.x > client.right - kMargin) {
    pos = m_nMax;
  } else if (point.x < thumb) {
    pos = m_nPos - m_nStep;
  } else if (point.x > thumb + kThumbWidth) {
    pos = m_nPos + m_nStep;
  }
  SetPos(pos, TRUE);
}

void CSlider::OnKeyDown(UINT nChar, UINT, UINT) {
  if (GetFocus() != this) return;
  switch (nChar) {
    case VK_PRIOR: SetPos(m_nPos - m_nStep, TRUE); break;
    case VK_NEXT: SetPos(m_nPos + m_nStep, TRUE); break;
    case VK_END: SetPos(m_nMax, TRUE); break;
    case VK_HOME: SetPos(m_nMin, TRUE); break;
    case VK_LEFT:
    case VK_UP: SetPos(m_nPos - 1, TRUE); break;
    case VK_RIGHT:
    case VK_DOWN: SetPos(m_nPos + 1, TRUE); break;
    default: break;
  }
}

// Setting the same position only invalidates the thumb, so that OnPaint draws it with the picture
// for the new focus state.
void CSlider::OnSetFocus(CWnd*) { SetPos(m_nPos, TRUE); }
void CSlider::OnKillFocus(CWnd*) { SetPos(m_nPos, TRUE); }
// Without this the dialog would use the arrow keys to move between controls, and OnKeyDown would
// not see them.
UINT CSlider::OnGetDlgCode() { return DLGC_WANTARROWS; }
