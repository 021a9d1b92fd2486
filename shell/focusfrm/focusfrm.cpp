/*
 * Moves the focus mark between the buttons of the bar and tells the view about it. Either move
 * unmarks the old button and reports its loss before marking the new one. SetFocusButton also
 * reports the gain outside keyboard mode; MoveFocus starts the select delay instead.
 */
#include "shell/focusfrm/focusfrm.h"

#include "shell/mediavw/mediavw.h"
#include "shell/vexabutt/vexabutt.h"

void CFocusFrame::SetFocusButton(CVexaButton* pButton) {
  if (pButton == nullptr) return;
  if (m_pCurrent != nullptr && m_pCurrent != pButton) {
    m_pPrevious = m_pCurrent;
    m_pCurrent->FocusMarkOff();
    m_pView->FocusChange(m_pPrevious, FALSE);
  }
  m_pCurrent = pButton;
  m_bHidden = FALSE;
  pButton->FocusMarkOn();
  if (!m_pView->GetKeyboardMode()) m_pView->FocusChange(pButton, TRUE);
}

void CFocusFrame::MoveFocus(CVexaButton* pButton) {
  if (pButton == nullptr) return;
  // Moving to the current button still reports a loss, which hides its panel.
  if (m_pCurrent != nullptr) {
    m_pPrevious = m_pCurrent;
    m_pCurrent->FocusMarkOff();
    m_pView->FocusChange(m_pPrevious, FALSE);
  }
  m_pCurrent = pButton;
  m_bHidden = FALSE;
  pButton->StartSelectDelay();
  pButton->FocusMarkOn();
}

void CFocusFrame::Show() {
  if (m_pCurrent == nullptr) return;
  m_pCurrent->FocusMarkOn();
  m_bHidden = FALSE;
}

void CFocusFrame::Hide() {
  if (m_pCurrent != nullptr) m_pCurrent->FocusMarkOff();
  m_bHidden = TRUE;
}

void CFocusFrame::Forget(CVexaButton* pButton) {
  if (m_pCurrent == pButton) m_pCurrent = nullptr;
  if (m_pPrevious == pButton) m_pPrevious = nullptr;
}
