// CActorMFFrame: the framed display of a control panel. It shows a text in up to three zones
// (a number, a title and a body, or a short number in large digits), or five pictures of the
// calling module with three clickable faces; video modules place their picture in its inner
// rectangle (GETRECT). Its kind is its style: 2053 the small frame, any other the large one.
// Slot order: the element base's, then GETRECT, the three SETCONTENTS, CLEARCONTENTS.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorMFFrame : public CActorElement {
  DECLARE_DYNAMIC(CActorMFFrame)
public:
  CActorMFFrame(WORD id, WORD style);
  ~CActorMFFrame() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;

  // The inner rectangle in screen coordinates, computed anew at each call from where the actor
  // window is now; the pointer stays valid as long as the element.
  virtual CRect* GETRECT();
  // The number in decimal, the text (OEM; NULL for none), or pictures of a module: five ids
  // give picture mode, two or more a new frame face; fewer, or a picture that does not load,
  // leave the frame's own face.
  virtual void SETCONTENTS(UINT number);
  virtual void SETCONTENTS(LPCSTR text);
  virtual void SETCONTENTS(UINT* ids, UINT count, HINSTANCE instance);
  // Hides the text (it is kept) and puts the frame's own faces back; does not repaint.
  virtual void CLEARCONTENTS();

  // 1 highlighted with no face active, 2 not highlighted, 3 to 5 face 1 to 3 active.
  CDib m_dibPictures[5];
  CRect m_rcContents;
  // The top, left and right face of the box in picture mode.
  CRgn m_rgnFaces[3];
  BOOL m_bPictures;
  CString m_strContents;
  CFont m_fontMedium;
  CFont m_fontSmall;
  CFont m_fontLarge;
  BOOL m_bShowText;

private:
  BOOL IsSmall() const { return m_dwKind == 2053; }
  void LoadFrameFaces();
  WORD FaceAt(CPoint point) const;
  void DrawContents(CDC* dc) const;
  // The faces' code for the active face in picture mode; 0 for none.
  WORD FaceCode() const;
};
