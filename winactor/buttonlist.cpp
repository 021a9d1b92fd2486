/*
 * Keeps a popup window's picture buttons in a fixed array and carries out operations on them by
 * id. The slots below m_nCount are filled without gaps: adding uses the first slot past them and
 * removing closes the hole, so a button may change its slot but keeps its id. The operations by id
 * look the button up anew through Find and pass the call on.
 */
#include "winactor/buttonlist.h"

#include <cstdio>

#include "platform/classlib/winapp.h"

CButtonList::~CButtonList() {
  // Walks all 20 slots, not just the counted ones; deleting a null slot does nothing.
  for (CBMPButton*& button : m_pButtons) {
    delete button;
    button = nullptr;
  }
  m_nCount = 0;
}

int CButtonList::FindButton(WORD id) const {
  for (int slot = 0; slot < m_nCount; ++slot) {
    if (m_pButtons[slot] != nullptr && m_pButtons[slot]->m_nId == id) return slot;
  }
  return -1;
}

CBMPButton* CButtonList::Find(WORD id) const {
  int slot = FindButton(id);
  return slot >= 0 ? m_pButtons[slot] : nullptr;
}

WORD CButtonList::AddCButton(LPCSTR caption, const CRect* pos, CWnd* parent, WORD type, WORD id,
                             WORD corner, HINSTANCE hInstance, WORD delay1, WORD delay2) {
  if (m_nCount >= kSlots) return 0;
  const int slot = m_nCount;
  auto* button = new CBMPButton;
  m_pButtons[slot] = button;
  const BOOL created =
      button->Create(caption, pos, parent, type, id, corner, hInstance, delay1, delay2);
  if (created != 1) {
    delete button;
    m_pButtons[slot] = nullptr;
    char text[80];
    std::snprintf(text, sizeof text, "Could not create button %d on list position %d.", int{id},
                  slot);
    TRACE("\t%s: %s: %s\n", "CButtonList", "::AddCButton()", text);
    return static_cast<WORD>(created);
  }
  CRect client;
  if (parent != nullptr) parent->GetClientRect(&client);
  button->Reposition(client);
  // The count goes up only here, so lookups by id do not see the button until it is created and
  // placed.
  ++m_nCount;
  return 1;
}

WORD CButtonList::RemoveButton(WORD id) {
  const int slot = FindButton(id);
  if (slot < 0) return 2;
  CBMPButton* button = m_pButtons[slot];
  // Ids 5, 6, 7 with 6 removed become 5, 7 and a null slot, count 2. The list is whole again
  // before the delete, so nothing that runs during it can find the button here.
  for (int i = slot; i + 1 < m_nCount; ++i) m_pButtons[i] = m_pButtons[i + 1];
  m_pButtons[m_nCount - 1] = nullptr;
  --m_nCount;
  delete button;
  return 0;
}

int CButtonList::SetButtonPos(WORD id, int x, int y, int cx, int cy) {
  CBMPButton* button = Find(id);
  if (button == nullptr) return -1;
  button->SetPos(x, y, cx, cy);
  return 0;
}

int CButtonList::SetButtonText(WORD id, LPCSTR text) {
  CBMPButton* button = Find(id);
  if (button == nullptr) return -1;
  button->SetText(text);
  return 0;
}

int CButtonList::GetButtonText(WORD id, LPSTR buffer, int size) {
  CBMPButton* button = Find(id);
  return button != nullptr ? button->GetText(buffer, size) : 0;
}

int CButtonList::SetButtonState(WORD id, BOOL bState) {
  CBMPButton* button = Find(id);
  if (button == nullptr) return -1;
  button->SetState(bState);
  return 0;
}

int CButtonList::GetButtonState(WORD id) {
  CBMPButton* button = Find(id);
  return button != nullptr ? button->GetState() : -1;
}

int CButtonList::ToggleButtonState(WORD id) {
  CBMPButton* button = Find(id);
  if (button == nullptr) return -1;
  button->ToggleState();
  return 0;
}

void CButtonList::RepositionAll(CRect parentClient) {
  for (int slot = 0; slot < m_nCount; ++slot) {
    if (m_pButtons[slot] != nullptr) m_pButtons[slot]->Reposition(parentClient);
  }
}
