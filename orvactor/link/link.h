// CLink: a target object paired with one of its member operations, so that a caller can call
// back into an object it does not know by type (a module into the module manager, a panel into
// its module, a device into its module). A virtual operation is reached through the target's
// virtual table, so the most derived override answers.
#pragma once

#include "platform/classlib/afx.h"

class ORV_API CLink : public CObject {
  DECLARE_DYNAMIC(CLink)
public:
  // dw is pointer-sized: some callers pass a pointer in it; its low 32 bits keep every numeric
  // meaning.
  using Operation = DWORD (CObject::*)(CObject* sender, WORD w1, WORD w2, DWORD_PTR dw);

  CLink() = default;
  CLink(const CLink& other) : CObject(), m_pObject(other.m_pObject), m_pfnCall(other.m_pfnCall) {}
  CLink(CObject* pObject, Operation pfnCall) : m_pObject(pObject), m_pfnCall(pfnCall) {}
  // An operation of a class derived from CObject: `CLink(this, &CModulMgr::CallbackShell)`.
  template <class Target>
  CLink(Target* pObject, DWORD (Target::*pfnCall)(CObject*, WORD, WORD, DWORD_PTR))
      : m_pObject(pObject), m_pfnCall(static_cast<Operation>(pfnCall)) {}
  ~CLink() override = default;

  CLink& operator=(const CLink& other) {
    m_pObject = other.m_pObject;
    m_pfnCall = other.m_pfnCall;
    return *this;
  }

  BOOL IsValid() const { return m_pObject != nullptr && m_pfnCall != nullptr; }
  // 0 without calling anything when the binding is not valid.
  DWORD Call(CObject* sender, WORD w1, WORD w2, DWORD_PTR dw) const {
    return IsValid() ? (m_pObject->*m_pfnCall)(sender, w1, w2, dw) : 0;
  }

  CObject* m_pObject = nullptr;
  Operation m_pfnCall = nullptr;
};
