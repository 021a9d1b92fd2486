/*
 * Supplies the behaviour that the items of an actor window share. The input operations do nothing
 * here, so a derived class overrides just those it reacts to, while the helpers pass reports,
 * repaints and timer requests on to the owning actor. SetActor links the two; without an actor
 * those requests are dropped. Drawing goes either straight to the target through Draw or through
 * DrawComposed, which builds the picture off screen and copies it over at once.
 */
#include "orvactor/element/element.h"

#include "orvactor/actor/actor.h"
#include "orvactor/actor/library.h"
#include "orvactor/gdix/memory_dc.h"

IMPLEMENT_DYNAMIC(CActorElement, CObject)

CActorElement::CActorElement() = default;

CActorElement::~CActorElement() = default;

void CActorElement::SetActor(CActor* pActor) {
  m_pActor = pActor;
  if (pActor != nullptr) pActor->m_bNoAutoHide = FALSE;
}

void CActorElement::Draw(CDC* pDC) {
  const CDib& face = m_bHighlight ? m_dibHighlight : m_dibNormal;
  if (pDC == nullptr || !face.IsValid()) return;
  // The smaller of face and bounds wins in each direction: a face 40 wide in bounds 30 wide is cut
  // to 30. The source rectangle gets the same size, so nothing is stretched.
  CRect dest(m_rcBounds.left, m_rcBounds.top,
             m_rcBounds.left + std::min<int>(face.GetWidth(), m_rcBounds.Width()),
             m_rcBounds.top + std::min<int>(face.GetHeight(), m_rcBounds.Height()));
  CRect src(0, 0, dest.Width(), dest.Height());
  face.DrawTransparent(pDC, &dest, ACTOR_TRANSPARENT, &src,
                       m_pActor != nullptr ? m_pActor->GetPalette() : nullptr);
}

void CActorElement::MOUSEDOWN(UINT, CPoint) {}

void CActorElement::MOUSEUP(UINT, CPoint) {}

void CActorElement::MOUSEMOVE(UINT, CPoint) {}

BOOL CActorElement::KEYDOWN(UINT, UINT, UINT) { return FALSE; }

void CActorElement::KEYUP(UINT, UINT, UINT) {}

void CActorElement::FLASH(BOOL, WORD) {}

void CActorElement::OnTimer(UINT) {}

BOOL CActorElement::Accept(DWORD) { return TRUE; }

void CActorElement::SmoothRect(CDC* pDC, const RECT* lpRect) {
  if (pDC == nullptr || lpRect == nullptr) return;
  // Each pixel that differs from its right-hand neighbour becomes the halves of both, summed.
  for (int y = lpRect->top; y < lpRect->bottom; ++y) {
    for (int x = lpRect->left; x + 1 < lpRect->right; ++x) {
      COLORREF here = pDC->GetPixel(x, y);
      COLORREF next = pDC->GetPixel(x + 1, y);
      if (here == next) continue;
      // The mask removes the bit that the shift carries over from the neighbouring colour channel.
      // Channels 0xFF and 0x01 give 0x7F + 0x00 = 0x7F, so a sum cannot overflow its byte. Going
      // left to right, the right-hand pixel still has its old colour when it is read.
      pDC->SetPixel(x, y, ((here >> 1) & 0x7F7F7F) + ((next >> 1) & 0x7F7F7F));
    }
  }
}

BOOL CActorElement::LoadFace(CDib& dib, UINT id) {
  return dib.LoadFromResource(id, orv::actor::LibraryInstance());
}

void CActorElement::SizeTo(const CDib& dib) {
  m_rcBounds.right = m_rcBounds.left + dib.GetWidth();
  m_rcBounds.bottom = m_rcBounds.top + dib.GetHeight();
}

void CActorElement::Report(WORD code, DWORD_PTR value) {
  if (m_pActor != nullptr) m_pActor->Report(this, m_nId, code, value);
}

void CActorElement::ReportEscape() {
  if (m_pActor != nullptr) m_pActor->Report(this, m_pActor->m_nEscapeId, ACTOR_EVENT_ESCAPE, 0);
}

void CActorElement::Repaint(BOOL bNow) {
  if (m_pActor == nullptr || !::IsWindow(m_pActor->m_hWnd)) return;
  m_pActor->InvalidateRect(&m_rcBounds, FALSE);
  if (bNow) m_pActor->UpdateWindow();
}

void CActorElement::StartActorTimer(UINT nIDEvent, UINT nElapse) {
  if (m_pActor != nullptr && ::IsWindow(m_pActor->m_hWnd)) m_pActor->SetTimer(nIDEvent, nElapse);
}

void CActorElement::StopActorTimer(UINT nIDEvent) {
  if (m_pActor != nullptr && ::IsWindow(m_pActor->m_hWnd)) {
    m_pActor->KillTimer(static_cast<int>(nIDEvent));
  }
}

void CActorElement::DrawComposed(CDC* pTarget, BOOL bSolidOption,
                                 const std::function<void(CDC& dc)>& paint) {
  if (pTarget == nullptr || m_rcBounds.IsRectEmpty()) return;
  const int width = m_rcBounds.Width();
  const int height = m_rcBounds.Height();
  CMemoryDC dc(pTarget, CSize(width, height), TRUE);
  // Without an off-screen bitmap the target is left as it was.
  if (dc.OwnedBitmap() == nullptr) return;
  CPalette* palette = m_pActor != nullptr ? m_pActor->GetPalette() : nullptr;
  CPalette* previous = palette != nullptr ? dc.SelectPalette(palette, TRUE) : nullptr;
  if (bSolidOption && m_pActor != nullptr && m_pActor->IsSolidBkgnd()) {
    CPen pen(PS_SOLID, 1, ACTOR_SOLID_GREY);
    CBrush brush(RGB(192, 192, 192));
    dc.SelectPen(&pen);
    dc.SelectBrush(&brush);
    dc.Rectangle(0, 0, width, height);
    // The pen and brush are locals of this block, so they must leave the device context before
    // they are destroyed.
    dc.RestoreObjects();
  } else {
    // The faces are drawn transparently, so the target's present content has to lie beneath them.
    dc.BitBlt(0, 0, width, height, pTarget, m_rcBounds.left, m_rcBounds.top, SRCCOPY);
  }
  paint(dc);
  pTarget->BitBlt(m_rcBounds.left, m_rcBounds.top, width, height, &dc, 0, 0, SRCCOPY);
  // The palette goes back only after the copy to the target, which still needs it selected in the
  // source.
  if (previous != nullptr) dc.SelectPalette(previous, TRUE);
}

void CActorElement::DrawFace(CDC& dc, const CDib& dib, int x, int y) {
  if (!dib.IsValid()) return;
  CRect dest(x, y, x + dib.GetWidth(), y + dib.GetHeight());
  dib.DrawTransparent(&dc, &dest, ACTOR_TRANSPARENT);
}

void CActorElement::DrawFacePart(CDC& dc, const CDib& dib, const CRect& dest, int srcX,
                                 int srcY) {
  if (!dib.IsValid() || dest.IsRectEmpty()) return;
  // The source area has the size of dest, so the part is cut and not scaled: a dest of 35 by 63
  // reads 35 by 63 pixels.
  CRect src(srcX, srcY, srcX + dest.Width(), srcY + dest.Height());
  dib.DrawTransparent(&dc, &dest, ACTOR_TRANSPARENT, &src);
}
