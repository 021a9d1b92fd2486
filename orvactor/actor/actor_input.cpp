// The actor's input and timers: the mouse and the keys go to the elements, the arrows move the
// highlight along the row, and timers 1 to 5 tick the module and the elements.
//
// Every element call may end in the module destroying the actor: the handle is kept before the
// call, and after it nothing of the actor is touched unless that window still lives.
#include "orvactor/actor/actor.h"
#include "orvactor/actor/factory.h"
#include "orvactor/element/element.h"

namespace {

CActorElement* ElementAt(POSITION pos, const CObList& elements) {
  return static_cast<CActorElement*>(elements.GetAt(pos));
}

}  // namespace

void CActor::RestartHideTimer() {
  KillTimer(ACTOR_TIMER_AUTOHIDE);
  SetTimer(ACTOR_TIMER_AUTOHIDE, m_nHideTime);
}

void CActor::OnLButtonDown(UINT nFlags, CPoint point) {
  const HWND hwnd = m_hWnd;
  m_bMouseDown = TRUE;
  if (!m_bLocked) {
    KillTimer(ACTOR_TIMER_AUTOHIDE);
    SetCapture();
  }
  for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
    auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
    const BOOL inside = element->m_rcBounds.PtInRect(point);
    if (m_bLocked) {
      if (!inside || element->m_nId != m_nLockedId) continue;
    } else if (element->m_bHighlight) {
      element->m_bHighlight = FALSE;
      if (!inside) element->Repaint();
    }
    if (!inside) continue;
    element->m_bHighlight = TRUE;
    element->MOUSEDOWN(nFlags, point);
    if (!Alive(hwnd)) return;
    element->Repaint();
  }
}

void CActor::OnLButtonUp(UINT nFlags, CPoint point) {
  const HWND hwnd = m_hWnd;
  m_bMouseDown = FALSE;
  if (m_bLocked) {
    for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
      auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
      if (element->m_nId != m_nLockedId) continue;
      element->m_bHighlight = TRUE;
      element->MOUSEUP(nFlags, point);
      if (!Alive(hwnd)) return;
      element->Repaint();
    }
  } else {
    ::ReleaseCapture();
    CActorElement* target = m_pCaptureElement;
    if (target != nullptr) {
      // The element that holds the capture takes the highlight from wherever the mouse went.
      for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
        auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
        if (element != target && element->m_bHighlight) {
          element->m_bHighlight = FALSE;
          element->Repaint();
        }
      }
      target->m_bHighlight = TRUE;
    } else {
      for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr && target == nullptr;) {
        auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
        if (element->m_bHighlight && element->m_rcBounds.PtInRect(point)) target = element;
      }
    }
    if (target != nullptr) {
      target->MOUSEUP(nFlags, point);
      if (!Alive(hwnd)) return;
    }
  }
  RestartHideTimer();
}

void CActor::OnMouseMove(UINT nFlags, CPoint point) {
  const HWND hwnd = m_hWnd;
  if (m_bLocked) {
    for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
      auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
      if (element->m_nId != m_nLockedId || !element->m_rcBounds.PtInRect(point)) continue;
      element->m_bHighlight = TRUE;
      element->MOUSEMOVE(nFlags, point);
      if (!Alive(hwnd)) return;
      element->Repaint();
    }
    return;
  }
  RestartHideTimer();
  BOOL received = FALSE;
  for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
    auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
    const BOOL inside = element->m_rcBounds.PtInRect(point);
    if (inside && element->m_bHighlight) {
      element->MOUSEMOVE(nFlags, point);
      if (!Alive(hwnd)) return;
      received = TRUE;
      break;
    }
    if (element->m_bHighlight) {
      m_pLastHighlight = element;
      element->m_bHighlight = FALSE;
      element->Repaint();
    }
    if (inside) {
      element->m_bHighlight = TRUE;
      element->MOUSEMOVE(nFlags, point);
      if (!Alive(hwnd)) return;
      element->Repaint();
      received = TRUE;
    }
  }
  // Leaving every element keeps the last highlighted one highlighted.
  if (received || nFlags != 0 || m_elements.IsEmpty()) return;
  CActorElement* back = m_pLastHighlight != nullptr
                            ? m_pLastHighlight
                            : static_cast<CActorElement*>(m_elements.GetHead());
  back->m_bHighlight = TRUE;
  back->Repaint();
}

void CActor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bLocked) return;
  const HWND hwnd = m_hWnd;
  RestartHideTimer();
  CActorElement* element = FirstHighlighted();
  if (element == nullptr) return;
  BOOL handled = element->KEYDOWN(nChar, nRepCnt, nFlags);
  if (!Alive(hwnd) || handled) return;
  if (nChar == VK_LEFT || nChar == VK_RIGHT) FocusWalk(element, nChar, nRepCnt, nFlags);
}

void CActor::FocusWalk(CActorElement* pFrom, UINT nChar, UINT nRepCnt, UINT nFlags) {
  const HWND hwnd = m_hWnd;
  POSITION from = m_elements.Find(pFrom);
  if (from == nullptr) return;
  // One step along the row, over one glue element. At either end the focus stays: Right on the
  // last element does nothing, Left on the first passes the key to it again; a glue element at
  // the end counts as nothing beyond.
  const BOOL right = nChar == VK_RIGHT;
  auto step = [&](POSITION pos) {
    if (right) {
      m_elements.GetNext(pos);
    } else {
      m_elements.GetPrev(pos);
    }
    return pos;
  };
  POSITION target = step(from);
  if (target != nullptr && ElementAt(target, m_elements)->m_dwKind == ACTOR_KIND_GLUE) {
    target = step(target);
  }
  if (target == nullptr && right) return;
  CActorElement* next = target != nullptr ? ElementAt(target, m_elements) : pFrom;
  pFrom->m_bHighlight = FALSE;
  pFrom->Repaint();
  next->m_bHighlight = TRUE;
  next->KEYDOWN(nChar, nRepCnt, nFlags);
  if (!Alive(hwnd)) return;
  next->Repaint();
}

void CActor::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bLocked && nChar != VK_RETURN) return;
  if (CActorElement* element = FirstHighlighted()) element->KEYUP(nChar, nRepCnt, nFlags);
}

void CActor::OnTimer(UINT nIDEvent) {
  const HWND hwnd = m_hWnd;
  if (nIDEvent == ACTOR_TIMER_AUTOHIDE) {
    if (!m_bMouseDown && !m_bNoAutoHide) Report(this, 0, ACTOR_EVENT_AUTOHIDE, 0);
    return;
  }
  if (nIDEvent == ACTOR_TIMER_REPEAT) {
    if (m_pRepeatElement != nullptr) m_pRepeatElement->OnTimer(ACTOR_TIMER_REPEAT);
    return;
  }
  for (std::span<const orv::actor::ElementTimer> table :
       {orv::actor::ElementClassTimers(), orv::actor::ListClassTimers()}) {
    for (const orv::actor::ElementTimer& timer : table) {
      if (timer.timer != nIDEvent) continue;
      for (POSITION pos = m_elements.GetHeadPosition(); pos != nullptr;) {
        auto* element = static_cast<CActorElement*>(m_elements.GetNext(pos));
        if (!element->IsKindOf(timer.elementClass)) continue;
        timer.tick(element);
        if (!Alive(hwnd) || !timer.bEvery) return;
      }
    }
  }
}
