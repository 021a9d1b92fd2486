// CButtonList: the buttons of one popup video window, at most 20, in slots 0 to count - 1 in the
// order they were added. The list owns them: it deletes a button it removes and every button
// when it goes.
#pragma once

#include "winactor/bmpbutton.h"

class ORV_API CButtonList {
public:
  static constexpr int kSlots = 20;

  CButtonList() = default;
  ~CButtonList();
  CButtonList(const CButtonList&) = delete;
  CButtonList& operator=(const CButtonList&) = delete;

  // The slot of the first button with the id, -1 when none.
  int FindButton(WORD id) const;
  // A new button in the next slot, created and placed: 1. A button that fails is deleted again
  // (the creation's result); with 20 buttons nothing happens (0).
  WORD AddCButton(LPCSTR caption, const CRect* pos, CWnd* parent, WORD type, WORD id, WORD corner,
                  HINSTANCE hInstance, WORD delay1, WORD delay2);
  // Deletes the button; the later ones move down a slot. 2 for an unknown id, else 0.
  WORD RemoveButton(WORD id);
  // The button's operation: 0, or -1 for an unknown id (GetButtonText: the length, 0).
  int SetButtonPos(WORD id, int x, int y, int cx, int cy);
  int SetButtonText(WORD id, LPCSTR text);
  int GetButtonText(WORD id, LPSTR buffer, int size);
  int SetButtonState(WORD id, BOOL bState);
  int GetButtonState(WORD id);
  int ToggleButtonState(WORD id);
  void RepositionAll(CRect parentClient);

  WORD m_nCount = 0;
  CBMPButton* m_pButtons[kSlots] = {};

private:
  CBMPButton* Find(WORD id) const;
};
