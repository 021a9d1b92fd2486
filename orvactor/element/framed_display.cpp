/*
 * Shows either a text laid out over a frame or one of five pictures with three clickable faces;
 * m_bPictures tells which. The SETCONTENTS overloads switch between the two and ask for a repaint,
 * and Draw picks the face and adds the text. m_nPart holds the active face, set by mouse or arrow
 * keys, and FaceCode turns it into the event that a release reports. CLEARCONTENTS brings back the
 * library's own frame.
 */
#include "orvactor/element/framed_display.h"

#include <string>

#include "orvactor/actor/actor.h"
#include "orvactor/element/element_text.h"

IMPLEMENT_DYNAMIC(CActorMFFrame, CActorElement)

namespace {

constexpr COLORREF kNavy = 0x02800000;
constexpr COLORREF kCyan = 0x02FFFF00;

// The face codes of picture mode: top, left, right face.
constexpr WORD kFaceCodes[4] = {0, ACTOR_EVENT_FRAME_TOP, ACTOR_EVENT_FRAME_LEFT,
                                ACTOR_EVENT_FRAME_RIGHT};

// Texts are laid out from x 15 to 18 pixels short of the frame's right edge: x 166 in the large
// frame, and inside the screen of the small one as well.
constexpr int kTextLeft = 15;
constexpr int kTextRightMargin = 18;
constexpr int kHeadTop = 14;
constexpr int kHeadBottom = 45;
constexpr int kNumberRight = 60;
constexpr int kBodyTop = 48;

}  // namespace

CActorMFFrame::CActorMFFrame(WORD id, WORD style) : m_bPictures(FALSE), m_bShowText(TRUE) {
  m_dwKind = style;
  // Needs m_dwKind already set, because IsSmall reads it to choose between the two pairs of
  // bitmaps.
  LoadFrameFaces();
  m_rcBounds.SetRect(0, 0, m_dibHighlight.GetWidth(), m_dibHighlight.GetHeight());
  // The polygons are relative to the element's corner and meet at (60, 57), the front corner of
  // the box. FaceAt converts a point before testing it.
  const POINT top[] = {{28, 34}, {60, 11}, {92, 34}, {60, 57}};
  const POINT left[] = {{28, 34}, {60, 57}, {60, 89}, {28, 67}};
  const POINT right[] = {{60, 57}, {92, 34}, {92, 66}, {60, 89}};
  m_rgnFaces[0].CreatePolygonRgn(top, 4, ALTERNATE);
  m_rgnFaces[1].CreatePolygonRgn(left, 4, ALTERNATE);
  m_rgnFaces[2].CreatePolygonRgn(right, 4, ALTERNATE);
  CreateElementFont(m_fontMedium, 28);
  CreateElementFont(m_fontSmall, 16);
  CreateElementFont(m_fontLarge, 72);
  m_nPart = 0;
  m_nId = id;
}

CActorMFFrame::~CActorMFFrame() = default;

void CActorMFFrame::LoadFrameFaces() {
  LoadFace(m_dibHighlight, IsSmall() ? 133 : 135);
  LoadFace(m_dibNormal, IsSmall() ? 134 : 136);
}

WORD CActorMFFrame::FaceAt(CPoint point) const {
  const CPoint inside = Relative(point);
  for (WORD face = 1; face <= 3; ++face) {
    if (m_rgnFaces[face - 1].PtInRegion(inside)) return face;
  }
  return 0;
}

// The test keeps the index inside the table of four codes.
WORD CActorMFFrame::FaceCode() const { return m_nPart <= 3 ? kFaceCodes[m_nPart] : 0; }

void CActorMFFrame::Draw(CDC* dc) {
  const CDib* face;
  if (m_bPictures) {
    // Without the highlight picture 1 is shown whatever the part. With it, part 3 takes
    // m_dibPictures[4], and no active face takes picture 0.
    face = !m_bHighlight ? &m_dibPictures[1]
           : m_nPart >= 1 && m_nPart <= 3 ? &m_dibPictures[m_nPart + 1]
                                          : &m_dibPictures[0];
  } else {
    face = m_bHighlight ? &m_dibHighlight : &m_dibNormal;
  }
  DrawComposed(dc, TRUE, [&](CDC& picture) {
    DrawFace(picture, *face);
    if (m_bShowText && !m_bPictures && !m_strContents.IsEmpty()) DrawContents(&picture);
  });
}

void CActorMFFrame::DrawContents(CDC* dc) const {
  const int right = m_rcBounds.Width() - kTextRightMargin;
  const int bottom = m_rcBounds.Height() - 10;
  const CString text = OemTextToAnsi(m_strContents);
  CPen pen(PS_SOLID, 1, kNavy);
  CPen* oldPen = dc->SelectObject(&pen);
  CFont* oldFont = dc->SelectObject(const_cast<CFont*>(&m_fontMedium));
  dc->SetBkMode(TRANSPARENT);
  dc->SetBkColor(kCyan);
  dc->SetTextColor(kNavy);
  const UINT line = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
  const int tab = text.Find('\t');
  const int feed = text.Find('\n');
  CRect head(kTextLeft, kHeadTop, right, kHeadBottom);
  // A short text without a tab gets the large digits. Anything else is split at the first tab and
  // the first line feed: "12\tTITLE\nBody" gives the number "12", the title "TITLE" and the body
  // "Body".
  if (tab < 0 && text.GetLength() <= 3) {
    dc->SelectObject(const_cast<CFont*>(&m_fontLarge));
    CRect digits(kTextLeft, 10, right, bottom);
    dc->DrawText(text, &digits, line);
  } else {
    dc->Rectangle(&head);
    if (tab < 0) {
      CString title = feed >= 0 ? text.Left(feed) : CString();
      dc->DrawText(title, &head, line);
    } else {
      CRect number(kTextLeft, kHeadTop, kNumberRight, kHeadBottom);
      dc->Rectangle(&number);
      dc->DrawText(text.Left(tab), &number, line);
      CRect title(kNumberRight, kHeadTop, right, kHeadBottom);
      // With the tab at 2 and the line feed at 8, this takes 5 characters from index 3. Without a
      // line feed the title stays empty and the whole text goes to the body.
      CString name = feed > tab ? text.Mid(tab + 1, feed - tab - 1) : CString();
      dc->DrawText(name, &title, line);
    }
    dc->SelectObject(const_cast<CFont*>(&m_fontSmall));
    CRect body(kTextLeft, kBodyTop, right, bottom);
    CString rest = feed >= 0 ? text.Mid(feed + 1) : text;
    dc->DrawText(rest, &body, DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER | DT_NOPREFIX);
  }
  // Both old objects go back before the local pen is destroyed; oldFont is the one from before the
  // first selection, whichever font was used last.
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
}

void CActorMFFrame::MOUSEDOWN(UINT, CPoint point) {
  // Text mode has no faces, so a press there leaves no part active.
  m_nPart = m_bPictures ? FaceAt(point) : 0;
  Repaint();
}

void CActorMFFrame::MOUSEUP(UINT, CPoint) {
  const WORD code = m_bPictures ? FaceCode() : 0;
  // A release with no active face, or in text mode, reports the frame as a whole.
  Report(code != 0 ? code : ACTOR_EVENT_FRAME);
}

void CActorMFFrame::MOUSEMOVE(UINT, CPoint) {}

BOOL CActorMFFrame::KEYDOWN(UINT key, UINT, UINT) {
  if (!m_bPictures) {
    m_nPart = 0;
    return FALSE;
  }
  const WORD before = m_nPart;
  if (key == VK_UP) m_nPart = 1;
  if (key == VK_LEFT) m_nPart = 2;
  if (key == VK_RIGHT) m_nPart = 3;
  // An arrow key that names the face already active causes no repaint.
  if (m_nPart != before) Repaint();
  if (key == VK_ESCAPE) {
    TRACE0("FRAME VK_ESCAPE\n");
    ReportEscape();
  }
  return FALSE;
}

void CActorMFFrame::KEYUP(UINT key, UINT, UINT) {
  if (m_bPictures) {
    // Here the release of any key reports the face that the arrow keys or the mouse made active.
    Report(FaceCode());
    return;
  }
  if (key == VK_RETURN) {
    Report(ACTOR_EVENT_FRAME);
    return;
  }
  if (key == VK_ESCAPE) {
    // The handle is copied first because the report may end the actor and delete this element.
    // Afterwards only the local copy is tested, and no member is touched unless the window still
    // exists.
    const HWND actor = m_pActor->GetSafeHwnd();
    ReportEscape();
    if (!::IsWindow(actor)) return;
  }
  Report(ACTOR_EVENT_NOTHING);
}

CRect* CActorMFFrame::GETRECT() {
  const CRect actor = m_pActor != nullptr ? m_pActor->GetScreenRect() : CRect();
  // The right and bottom numbers are margins, not coordinates. For a small frame at x 20 in an
  // actor at screen x 100, the inner left edge is 100 + 20 + 7 = 127.
  CRect inset = IsSmall() ? CRect(7, 6, 10, 6) : CRect(10, 9, 14, 9);
  m_rcContents.SetRect(actor.left + m_rcBounds.left + inset.left,
                       actor.top + m_rcBounds.top + inset.top,
                       actor.left + m_rcBounds.right - inset.right,
                       actor.top + m_rcBounds.bottom - inset.bottom);
  return &m_rcContents;
}

void CActorMFFrame::SETCONTENTS(UINT number) {
  // A number of up to three digits, such as 42, appears in the large font; 1000 has four
  // characters and is laid out as a body text.
  SETCONTENTS(std::to_string(number).c_str());
}

void CActorMFFrame::SETCONTENTS(LPCSTR text) {
  m_bPictures = FALSE;
  // Must come before the next lines, since it switches the text off; it also drops pictures or
  // faces set by an earlier call.
  CLEARCONTENTS();
  m_bShowText = TRUE;
  m_strContents = text;
  Repaint();
}

void CActorMFFrame::SETCONTENTS(UINT* ids, UINT count, HINSTANCE instance) {
  // The new pictures replace the frame's only when every one of them loads.
  const UINT wanted = count == 5 ? 5 : 2;
  CDib loaded[5];
  // A count of 3 or 4 loads just the first two pictures; a null array or a count below 2 loads
  // none.
  BOOL complete = ids != nullptr && count >= 2;
  for (UINT i = 0; complete && i < wanted; ++i) {
    complete = loaded[i].LoadFromResource(ids[i], instance);
  }
  if (!complete) {
    CLEARCONTENTS();
  } else if (count == 5) {
    m_bPictures = TRUE;
    for (UINT i = 0; i < 5; ++i) m_dibPictures[i] = loaded[i];
    SizeTo(m_dibPictures[0]);
  } else {
    m_bPictures = FALSE;
    // These stay until CLEARCONTENTS loads the library's faces into the same two members again.
    m_dibHighlight = loaded[0];
    m_dibNormal = loaded[1];
    SizeTo(m_dibHighlight);
  }
  m_strContents.Empty();
  m_bShowText = TRUE;
  Repaint();
}

void CActorMFFrame::CLEARCONTENTS() {
  m_bShowText = FALSE;
  m_bPictures = FALSE;
  LoadFrameFaces();
  // The faces may differ in size from what was shown before, so the bounds follow them, keeping
  // the top-left corner.
  SizeTo(m_dibHighlight);
}
