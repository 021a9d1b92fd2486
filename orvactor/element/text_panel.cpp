/*
 * Draws one line of text between two triangular arrows and turns clicks, held presses and the Up
 * and Down keys into arrow reports. m_nPressed remembers the arrow a press began on and m_nPart
 * the one that is lit, both numbered as ArrowAt answers. While an arrow is held, OnTimer plays its
 * key through KEYDOWN and KEYUP. Editing runs in a child window: OpenEdit starts it, SETTEXT or
 * CancelEdit ends it, and m_bEditing is set in between.
 */
#include "orvactor/element/text_panel.h"

#include "orvactor/actor/actor.h"
#include "orvactor/element/actor_edit.h"
#include "orvactor/element/element_text.h"

IMPLEMENT_DYNAMIC(CActorPanel, CActorElement)

namespace {

constexpr UINT kRepeatPeriod = 400;
constexpr WORD kUpper = 1;
constexpr WORD kLower = 2;
constexpr RECT kTextRect = {18, 39, 225, 92};
// The edit's place, from the element's top-left corner.
constexpr RECT kEditRect = {39, 58, 204, 93};
constexpr UINT kEditId = 1;

}  // namespace

CActorPanel::CActorPanel(WORD id, DWORD)
    : m_bEditing(FALSE), m_bEditable(FALSE), m_pEdit(nullptr) {
  LoadFace(m_dibHighlight, 137);
  LoadFace(m_dibNormal, 139);
  LoadFace(m_dibUp, 140);
  LoadFace(m_dibDown, 138);
  const POINT up[] = {{19, 32}, {127, 0}, {234, 32}};
  const POINT down[] = {{19, 99}, {234, 99}, {127, 131}};
  m_rgnUp.CreatePolygonRgn(up, 3, ALTERNATE);
  m_rgnDown.CreatePolygonRgn(down, 3, ALTERNATE);
  m_dwKind = ACTOR_TYPE_PANEL;
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  m_nPart = 0;
  m_nId = id;
  CreateElementFont(m_font, 28);
}

CActorPanel::~CActorPanel() { delete m_pEdit; }

WORD CActorPanel::ArrowAt(CPoint point) const {
  const CPoint inside = Relative(point);
  if (m_rgnUp.PtInRegion(inside)) return kUpper;
  if (m_rgnDown.PtInRegion(inside)) return kLower;
  return 0;
}

void CActorPanel::Draw(CDC* dc) {
  const CDib* face = &m_dibNormal;
  if (m_bHighlight) face = m_nPart == kUpper ? &m_dibUp : m_nPart == kLower ? &m_dibDown : &m_dibHighlight;
  const CString text = OemTextToAnsi(m_strText);
  const COLORREF colour = m_bHighlight ? m_pActor->m_crSelHi : m_pActor->m_crSel;
  DrawComposed(dc, TRUE, [&](CDC& picture) {
    DrawFace(picture, *face);
    CFont* oldFont = picture.SelectObject(&m_font);
    picture.SetTextColor(colour);
    picture.SetBkMode(TRANSPARENT);
    // DT_CALCRECT overwrites the rectangle it is given, so the measuring works on a copy. The text
    // area is 225 - 18 = 207 pixels wide; a text up to that width is centred.
    CRect measured = kTextRect;
    picture.DrawText(text, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    CRect area = kTextRect;
    // A text too wide for the rectangle starts at its left edge and is cut at its right.
    const UINT across = measured.Width() <= area.Width() ? DT_CENTER : DT_LEFT;
    picture.DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | across);
    picture.SelectObject(oldFont);
  });
}

void CActorPanel::MOUSEDOWN(UINT, CPoint point) {
  m_pActor->SetCaptureElement(this);
  m_nPressed = ArrowAt(point);
  if (m_nPressed != 0) {
    m_nPart = 0;
    m_pActor->m_pRepeatElement = this;
    // A repeat comes every 400 ms and the release reports once more, so holding an arrow for a
    // second gives about three reports.
    StartActorTimer(ACTOR_TIMER_REPEAT, kRepeatPeriod);
  } else if (m_bEditable) {
    // Set before OpenEdit, because a failed creation clears it again through CancelEdit.
    m_bEditing = TRUE;
    OpenEdit();
  }
  Repaint();
}

void CActorPanel::MOUSEUP(UINT, CPoint) {
  m_pActor->ReleaseCaptureElement(this);
  StopActorTimer(ACTOR_TIMER_REPEAT);
  m_pActor->m_pRepeatElement = nullptr;
  // The code follows the arrow pressed, wherever the mouse is let go.
  const WORD code = m_nPressed == kUpper   ? ACTOR_EVENT_PANEL_UP
                    : m_nPressed == kLower ? ACTOR_EVENT_PANEL_DOWN
                                           : ACTOR_EVENT_NOTHING;
  m_nPart = m_nPressed;
  m_nPressed = 0;
  Repaint();
  Report(code);
}

void CActorPanel::MOUSEMOVE(UINT, CPoint point) {
  const WORD arrow = ArrowAt(point);
  if (arrow == m_nPart) return;
  m_nPart = arrow;
  Repaint();
}

void CActorPanel::OnTimer(UINT id) {
  if (id != ACTOR_TIMER_REPEAT || (m_nPressed != kUpper && m_nPressed != kLower)) return;
  const UINT key = m_nPressed == kUpper ? VK_UP : VK_DOWN;
  // The window handle is taken first: the report made by KEYDOWN may close the actor, and then
  // KEYUP must not run.
  const HWND actor = m_pActor->GetSafeHwnd();
  KEYDOWN(key, 1, 0);
  if (::IsWindow(actor)) KEYUP(key, 1, 0);
}

void CActorPanel::PressArrow(WORD arrow) {
  m_nPart = arrow;
  Repaint();
  Report(arrow == kUpper ? ACTOR_EVENT_PANEL_UP : ACTOR_EVENT_PANEL_DOWN);
}

BOOL CActorPanel::KEYDOWN(UINT key, UINT, UINT) {
  if (key == VK_UP) {
    PressArrow(kUpper);
  } else if (key == VK_DOWN) {
    PressArrow(kLower);
  } else if (key == VK_RETURN && m_bEditable) {
    m_bEditing = TRUE;
    OpenEdit();
  }
  return FALSE;
}

void CActorPanel::KEYUP(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    const HWND actor = m_pActor->GetSafeHwnd();
    ReportEscape();
    if (!::IsWindow(actor)) return;
  }
  m_nPart = 0;
  // An open edit window covers the text, so the repaint waits for SETTEXT or CancelEdit.
  if (!m_bEditing) Repaint();
}

void CActorPanel::OpenEdit() {
  // Ending an edit does not free its object; that happens here at the next edit, or in the
  // destructor.
  delete m_pEdit;
  m_pEdit = new CActorEdit(this);
  // The edit is a child of the actor's window, so its place is moved by the element's corner: with
  // bounds starting at (100, 50) it spans (139, 108) to (304, 143).
  CRect place(m_rcBounds.left + kEditRect.left, m_rcBounds.top + kEditRect.top,
              m_rcBounds.left + kEditRect.right, m_rcBounds.top + kEditRect.bottom);
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE, place, m_pActor, kEditId)) {
    ::MessageBox(m_pActor->GetSafeHwnd(), "Can't create edit control!", nullptr, MB_OK);
    CancelEdit();
    return;
  }
  m_pEdit->SetWindowText(OemTextToAnsi(m_strText));
  m_pEdit->SendMessage(WM_SETFONT, static_cast<WPARAM>(HFONT(m_font).value()), TRUE);
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetFocus();
}

void CActorPanel::CancelEdit() {
  m_bEditing = FALSE;
  Repaint();
}

void CActorPanel::SETTEXT(LPCSTR text) {
  m_strText = text;
  m_bEditing = FALSE;
  Repaint();
}

LPCSTR CActorPanel::GETTEXT() { return m_strText; }

BOOL CActorPanel::SetEditable(BOOL editable) {
  const BOOL previous = m_bEditable;
  m_bEditable = editable;
  return previous;
}
