// CLstItem: what a list (CLst) holds. Its key is given by the list and stays fixed while the
// item moves; -1 until the item is added.
#pragma once

#include "platform/classlib/afx.h"

class ORV_API CLstItem : public CObject {
  DECLARE_DYNAMIC(CLstItem)
public:
  CLstItem() = default;

  void SETKEY(int nKey) { m_nKey = nKey; }
  int GETKEY() const { return m_nKey; }

private:
  int m_nKey = -1;
};
