// CActorElement: the base of every item of an actor. A rectangle of the actor window with a
// highlight and a normal face, an id chosen by the module, a kind, and the virtual operations
// for drawing and input. The actor owns its elements and deletes them when its window ends.
//
// Modules call element operations through the virtual table, so the slot order below (after
// CObject's) and that of every derived class is an interface between libraries and stays fixed:
// derived classes add their own virtual operations after these, and helpers here are non-virtual.
//
// A report to the module may end the actor and with it the element: an element does nothing
// after a report except return.
#pragma once

#include <functional>

#include "common/dib/dib.h"
#include "orvactor/actor/actor_events.h"
#include "platform/classlib/afxwin.h"
#include "platform/present/vkeys.h"

class CActor;

// Palette-relative white: the transparent colour of every face.
inline constexpr COLORREF ACTOR_TRANSPARENT = 0x02FFFFFF;
// The solid background's grey (pen and fill).
inline constexpr COLORREF ACTOR_SOLID_GREY = 0x02C0C0C0;

class ORV_API CActorElement : public CObject {
  DECLARE_DYNAMIC(CActorElement)
public:
  // Two empty faces; no actor, part, pressed part, kind, style, highlight or id.
  CActorElement();
  ~CActorElement() override;

  // ---- virtual operations, in slot order
  // Stores the owner and clears its m_bNoAutoHide. Called by CActor::ADD.
  virtual void SetActor(CActor* pActor);
  // The highlight face while highlighted, else the normal face, drawn transparently at the
  // top-left corner of m_rcBounds, cut to it.
  virtual void Draw(CDC* pDC);
  // Points are in the actor's client coordinates; flags as in the mouse messages.
  virtual void MOUSEDOWN(UINT nFlags, CPoint point);
  virtual void MOUSEUP(UINT nFlags, CPoint point);
  virtual void MOUSEMOVE(UINT nFlags, CPoint point);
  // Nonzero when the element consumed the key, so that the actor does not move the focus.
  virtual BOOL KEYDOWN(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void KEYUP(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void FLASH(BOOL bOn, WORD wUnused);
  // A tick of the actor's timer 4, for the element that is the actor's repeat element.
  virtual void OnTimer(UINT nIDEvent);
  // TRUE. Holds its place in the slot order; nothing calls it.
  virtual BOOL Accept(DWORD dwArg);
  // Blends neighbouring pixels inside the rectangle. Holds its place; nothing calls it.
  virtual void SmoothRect(CDC* pDC, const RECT* lpRect);

  // ---- helpers for the derived classes (non-virtual)
  // The element's width and height.
  int Width() const { return m_rcBounds.Width(); }
  int Height() const { return m_rcBounds.Height(); }
  // The point relative to the element's top-left corner, for its hit regions.
  CPoint Relative(CPoint point) const {
    return CPoint(point.x - m_rcBounds.left, point.y - m_rcBounds.top);
  }
  // Loads a face from the actor library's own resources; FALSE (and an empty face) when missing.
  static BOOL LoadFace(CDib& dib, UINT id);
  // m_rcBounds keeps its top-left corner and takes the size of the dib (empty for an empty one).
  void SizeTo(const CDib& dib);

  // Reports (this, m_nId, code, value) to the module. Nothing of the element may be touched
  // afterwards: the module may have ended the actor.
  void Report(WORD code, DWORD_PTR value = 0);
  // Reports Escape (48) with the actor's escape id and value 0; the same rule.
  void ReportEscape();
  // Asks for the element to be drawn again (invalidates its rectangle, without erasing); with
  // bNow, draws it before returning. Nothing when there is no actor window.
  void Repaint(BOOL bNow = FALSE);
  // The actor window's timers for the element (ACTOR_TIMER_*); nothing without a window.
  void StartActorTimer(UINT nIDEvent, UINT nElapse);
  void StopActorTimer(UINT nIDEvent);

  // The library's drawing pattern: the element is composed off screen in a bitmap of its size,
  // with the actor's palette selected as a background palette, over a copy of what the target
  // holds under m_rcBounds (or, when bSolidOption is set and the actor is solid, over a grey
  // rectangle); paint draws the face and overlays in element coordinates (0, 0, width, height);
  // the result is copied back to m_rcBounds in one step.
  void DrawComposed(CDC* pTarget, BOOL bSolidOption, const std::function<void(CDC& dc)>& paint);
  // The dib drawn transparently (ACTOR_TRANSPARENT) with its own size at (x, y) of dc.
  static void DrawFace(CDC& dc, const CDib& dib, int x = 0, int y = 0);
  // The same, cut to the destination rectangle, from the dib's area starting at (srcX, srcY).
  static void DrawFacePart(CDC& dc, const CDib& dib, const CRect& dest, int srcX, int srcY);

  // ---- fields, in order
  CDib m_dibHighlight;          // drawn while highlighted; its size is the element's, mostly
  CDib m_dibNormal;             // drawn while not
  CActor* m_pActor = nullptr;   // the owning actor; not owned
  WORD m_nPart = 0;             // the part shown as active; 0 none; meaning per class
  WORD m_nPressed = 0;          // the part under the mouse at the last press; 0 none
  CRect m_rcBounds;             // in the actor's client coordinates
  DWORD m_dwKind = 0;           // the factory type for most classes (actor_events.h)
  WORD m_wStyle = 0;            // the style word, where the class keeps it
  BOOL m_bHighlight = FALSE;    // has the keyboard focus, or the mouse is over it
  WORD m_nId = 0;               // the module's id, reported with every event
};
