/*
 * Gives CDC its handle ownership and lets the window DCs hand theirs back. Attach takes a handle
 * only into an empty object, and Detach empties it without deleting, so the base destructor's
 * DeleteDC finds nothing once a window DC's destructor has run. FromHandle keeps one wrapper per
 * handle value and thread until DeleteTempMap drops them.
 */
#include "platform/classlib/dc.h"

#include <map>
#include <memory>

#include "platform/classlib/wnd.h"
#include "platform/kernel/session.h"

namespace {

struct Temporaries {
  std::map<WORD, std::unique_ptr<CDC>> dcs;

  // The handles are cleared first, because destroying a CDC that still holds one would delete a
  // borrowed DC.
  void Drop() {
    for (auto& [handle, dc] : dcs) dc->m_hDC = HDC();
    dcs.clear();
  }
  ~Temporaries() { Drop(); }
};

thread_local Temporaries t_temporaries;

}  // namespace

namespace orv::classlib {
HDC HdcOf(const CDC* dc) { return dc != nullptr ? dc->m_hDC : HDC(); }
}  // namespace orv::classlib

namespace orv::classlib::msg {
CDC* DcFromHandle(HDC dc) { return CDC::FromHandle(dc); }
}  // namespace orv::classlib::msg

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  std::unique_ptr<CDC>& slot = t_temporaries.dcs[hDC.value()];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = hDC;
  }
  return slot.get();
}

void CDC::DeleteTempMap() { t_temporaries.Drop(); }

BOOL CDC::Attach(HDC hDC) {
  if (m_hDC || !hDC) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

BOOL CDC::Adopt(HDC created) {
  if (Attach(created)) return TRUE;
  if (created) ::DeleteDC(created);
  return FALSE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = HDC();
  return dc;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  HDC dc = Detach();
  // Without a running session the handle is just dropped and the answer is FALSE.
  return orv::Session::Running() ? ::DeleteDC(dc) : FALSE;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd->m_hWnd) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : HWND()) {
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : HWND()) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
