// CFocusFrame: which button of the bar has the focus; the button draws the red frame while it
// has the mark and is the frame's current button.
#pragma once

#include "platform/classlib/afx.h"

class COrvshellView;
class CVexaButton;

class CFocusFrame : public CObject {
public:
  explicit CFocusFrame(COrvshellView* pView) : m_pView(pView) {}

  // The button takes the focus and, unless the keyboard moved it, its module's panel shows.
  void SetFocusButton(CVexaButton* pButton);
  // The button takes the focus without showing anything; its select delay starts.
  void MoveFocus(CVexaButton* pButton);
  void Show();
  void Hide();
  CVexaButton* GetCurrent() const { return m_pCurrent; }
  BOOL IsHidden() const { return m_bHidden; }
  // A button that goes away is forgotten.
  void Forget(CVexaButton* pButton);

private:
  CVexaButton* m_pCurrent = nullptr;
  CVexaButton* m_pPrevious = nullptr;
  COrvshellView* m_pView;
  BOOL m_bHidden = FALSE;
};
