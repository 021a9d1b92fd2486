// CActorPhonePad: the telephone keypad of the phone panel (factory type 26, kind 26). A display
// line with the number the module sets, twelve round keys in three columns and two further keys
// (11 clears, 13 switches to the phone book). It reports the key the user presses (208) or lights
// (209), by mouse or keyboard, and keeps no number of its own: the module writes it back with
// SETTEXT. Keys are 0 to 13; 240 is "no key" inside the pad and is never reported.
//
// Slot order: the element base's, then SETTEXT, GetText.
#pragma once

#include "orvactor/element/element.h"

class ORV_API CActorPhonePad : public CActorElement {
  DECLARE_DYNAMIC(CActorPhonePad)
public:
  explicit CActorPhonePad(WORD id);
  ~CActorPhonePad() override;

  void Draw(CDC* dc) override;
  void MOUSEDOWN(UINT flags, CPoint point) override;
  void MOUSEUP(UINT flags, CPoint point) override;
  void MOUSEMOVE(UINT flags, CPoint point) override;
  BOOL KEYDOWN(UINT key, UINT repeat, UINT flags) override;
  void KEYUP(UINT key, UINT repeat, UINT flags) override;

  // Replaces the number shown and repaints.
  virtual void SETTEXT(LPCSTR text);
  virtual LPCSTR GetText();

  static constexpr int kKeys = 14;
  static constexpr WORD kNoKey = 240;

  // The pad key of a keyboard key; kNoKey for none.
  static WORD KeyOfVirtualKey(UINT key);
  // The key the arrow leads to from the lit one (kNoKey for none): kNoKey when the table has no
  // entry; the arrows that leave the pad (Left on 13, Right on 6) answer kLeaves.
  static constexpr WORD kLeaves = 241;
  static WORD Navigate(WORD lit, UINT arrow);
  // The display font's height (negative, in pixels) that fits the text in the display; -1 when
  // none does.
  int FittingHeight(CDC& dc, const CString& ansi);

  CDib m_dibKey[kKeys];
  CRgn m_rgnKey[kKeys];
  CRect m_rcKey[kKeys];
  CFont m_font;
  CString m_strText;

private:
  WORD KeyAt(CPoint inside) const;
  // Invalidates the key's area.
  void RepaintKey(WORD key);
  // Lights the key and reports it.
  void Light(WORD key, WORD code);
};
