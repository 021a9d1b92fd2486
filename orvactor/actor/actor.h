// CActor: one floating control panel of a media module. A borderless popup that holds a row of
// elements, lays them out side by side and centres itself on the desktop, routes mouse and
// keyboard input to them, runs their timers (1 to 5, all on this window) and reports every user
// action to its module through one CLink on CActorModule::CallbackActor.
//
// Modules never construct an actor themselves: CREATEACTOR makes one, CActor::ADD (id, type,
// style) adds elements, and the module drives it through the virtual operations below, whose
// slot order (after CWnd's) is an interface between libraries and stays fixed. Besides them the
// modules use LOCK, UNLOCK and the field m_bNoAutoHide.
//
// Ownership: the module's panel model owns the actor and ends it only by DESTROY; the actor owns
// its elements. A report to the module may end the actor: after every element call that can
// report, the actor touches nothing of itself unless IsWindow of the handle it kept says the
// window still lives. An actor without a window (never created, or its Create failed) shows,
// hides and paints nothing, and DESTROY deletes its elements and itself all the same.
#pragma once

#include "orvactor/actor/actor_events.h"
#include "orvactor/actor/actor_module.h"
#include "orvactor/link/link.h"
#include "platform/classlib/afxwin.h"

class CActorElement;

class ORV_API CActor : public CWnd {
  DECLARE_DYNAMIC(CActor)
public:
  explicit CActor(CActorModule* pModule);
  // Empties the element list (the elements are deleted by PostNcDestroy or DESTROY), deletes
  // the palette and the edit brush.
  ~CActor() override;

  // Only forwards to the platform.
  BOOL DestroyWindow() override;
  using CWnd::Create;

  // ---- the actor's own virtual operations, in slot order
  // Appends the element (owned from now on) and lets it know its actor; the actor's height grows
  // to the tallest element. Elements are added before Create.
  virtual void ADD(CActorElement* pElement);
  // The factory: the element class of the type number (actor_events.h) with the id and the
  // style, appended as above. An unknown type, or an element that cannot be allocated, adds
  // nothing.
  virtual void ADD(WORD id, WORD type, WORD style);
  // Lays the elements out and creates the hidden window; FALSE when it cannot be created (the
  // actor lives on without a window).
  virtual BOOL Create(HWND hwndParent);
  // The child of the shell's window when that covers the desktop (above its other children),
  // else top-level; starts the auto-hide timer, shows the window and takes the focus.
  virtual void SHOW();
  virtual void BRINGONTOP();
  // Stops the auto-hide timer and hides the window (the window manager hands the focus on: to
  // the shell when the actor is its child); every top-level window is sent WM_PAINT.
  virtual void HIDE();
  // Hides and destroys the window; the elements and the actor are deleted. The caller must not
  // touch the actor afterwards.
  virtual BOOL DESTROY();
  // The first element with the id; nullptr when none.
  virtual CActorElement* GETELEMENT(WORD id);
  // nullptr; no caller relies on it.
  virtual CRect* GETELEMENTRECT(CActorElement* pElement);
  // Highlights every element with the id, and only those.
  virtual void SETELEMENTFOCUS(WORD id);
  virtual void SetSolidBkgnd(BOOL bSolid);
  virtual CPalette* GetPalette();
  virtual BOOL IsSolidBkgnd();
  virtual void PlaceOnDesktop();
  // Draws every element whose rectangle meets the area, in list order.
  virtual void PaintElements(CDC* pDC, const CRect* pArea);

  // ---- exported non-virtual members
  void SHRINK(UINT nStep);
  // Input reaches only the element with the id (presses and moves inside it, releases anywhere);
  // key presses are ignored, key releases other than Enter too.
  void LOCK(WORD id);
  void UNLOCK();
  // nullptr; no caller relies on it.
  HICON CREATETEXTCURSOR(CString& text);

  // ---- for the elements
  void SetCaptureElement(CActorElement* pElement);
  void ReleaseCaptureElement(CActorElement* pElement);
  // One event to the module: (sender, id, code, value) through m_link. The module may end the
  // actor before this returns.
  void Report(CObject* pSender, WORD id, WORD code, DWORD_PTR value = 0);
  // Where the window is on the screen now (m_rect while there is no window): what the elements
  // place things by (a framed display's inner rectangle).
  CRect GetScreenRect() const;

  // ---- fields, in order
  CObList m_elements;                      // layout, paint and focus order; owned
  CRect m_rect;                            // the window rectangle
  CLink m_link;                            // the module's CallbackActor
  HBRUSH m_hbrEdit;                        // edit controls' background, for WM_CTLCOLOR
  CActorElement* m_pRepeatElement = nullptr;   // gets the ticks of timer 4
  CActorElement* m_pCaptureElement = nullptr;  // gets the next release wherever it happens
  BOOL m_bSolid = FALSE;
  COLORREF m_crEditText;                   // editfgcolor
  COLORREF m_crEditBk;                     // editbkcolor
  COLORREF m_crSel;                        // selcolor: unhighlighted element texts
  COLORREF m_crSelHi;                      // selcolorhi: highlighted element texts
  WORD m_nHideTime;                        // period of timer 1, milliseconds
  BOOL m_bLocked = FALSE;
  WORD m_nEscapeId = 0;                    // reported with event 48: the controller's id
  // While set, timer 1 reports nothing. Cleared whenever an element is attached; a panel that
  // must not hide by itself sets it after adding its elements.
  BOOL m_bNoAutoHide = FALSE;
  CPalette* m_pPalette = nullptr;          // from bitmap 155, made by WM_CREATE; owned
  BOOL m_bMouseDown = FALSE;               // the left button is down over the actor
  WORD m_nLockedId = 0;
  CActorElement* m_pLastHighlight = nullptr;  // lost the highlight by mouse movement last

protected:
  // Deletes every element, then the actor itself.
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
  afx_msg void OnPaletteIsChanging(CWnd* pRealizeWnd);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnTimer(UINT nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

private:
  // Whether the window of the handle kept before an element call still lives.
  static BOOL Alive(HWND hwnd) { return hwnd && ::IsWindow(hwnd); }
  void RestartHideTimer();
  void RealizeOwnPalette();
  void DeleteElements();
  CActorElement* FirstHighlighted() const;
  // Moves the highlight from one element to another by the keys.
  void FocusWalk(CActorElement* pFrom, UINT nChar, UINT nRepCnt, UINT nFlags);
  int TallestElement() const;

  // Set while Create runs: a window that fails to be created ends without ending the actor.
  BOOL m_bCreating = FALSE;
};

// Allocates and constructs an actor for the module; nullptr when memory is short. Exported by
// name and as ordinal 69.
extern "C" ORV_API CActor* CREATEACTOR(CActorModule* pModule);
inline constexpr WORD ORD_CREATEACTOR = 69;
