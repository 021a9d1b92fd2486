// CSlider: a horizontal slider with a grooved track, optional tick marks and a bitmap thumb
// (bitmaps 301, the image, and 302, its mask, of the resource module). After every paint it
// sends its parent kSliderNotify with its control id and its position, so a parent shows the
// value the user sees. A position change repaints only the strip between the old and the new
// thumb.
#pragma once

#include "platform/classlib/afxwin.h"

inline constexpr UINT kSliderNotify = 0x0400;

class CSlider : public CWnd {
public:
  CSlider();
  ~CSlider() override;

  using CWnd::Create;
  // A visible child that is a tab stop and starts a group.
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetPos() const { return m_nPos; }
  // Clamped into the range; with bRedraw the strip between the old and the new thumb repaints.
  void SetPos(int nPos, BOOL bRedraw = TRUE);
  void GetRange(int& nMin, int& nMax) const;
  // Moves the position to the same fraction of the new range; with bRedraw repaints all.
  void SetRange(int nMin, int nMax, BOOL bRedraw = TRUE);
  // nStep is a page move and the distance between ticks; flag bit 0 (kTicks) draws the ticks.
  void SetStep(int nStep, UINT nFlags);

  static constexpr UINT kTicks = 0x0001;
  static constexpr UINT kThumbImageId = 301;
  static constexpr UINT kThumbMaskId = 302;
  static constexpr int kMargin = 10;
  static constexpr int kThumbWidth = 8;
  static constexpr int kThumbHeight = 20;

  // The thumb's left edge for a position, in client coordinates.
  int ThumbLeft(int nPos) const;

protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()

private:
  int TrackWidth() const;
  // The fraction of the range a position stands at, 0 for an empty range.
  double Fraction(int nPos) const;

  short m_nMin = 0;
  short m_nMax = 100;
  short m_nPos = 50;
  int m_nStep = 1;
  UINT m_nFlags = 0;
  bool m_bDragging = false;
  CBitmap m_image;
  CBitmap m_mask;
};
