/*
 * Wraps menu handles in CMenu objects and passes most calls straight to the window manager's menu
 * functions with the held handle. An object takes its handle through Attach, from the create and
 * load calls or from a caller, and its destructor destroys the menu. FromHandle and GetSubMenu
 * instead answer wrappers kept in a per-thread map, which give up their handles before they are
 * freed.
 */
#include "platform/classlib/menu.h"

#include <map>
#include <memory>

#include "platform/classlib/dialog.h"
#include "platform/classlib/wnd.h"

namespace {

// The temporary wrappers of the running task (a task runs on its own thread).
struct Temporaries {
  std::map<WORD, std::unique_ptr<CMenu>> menus;
  void Drop() {
    // Cleared first, since the CMenu destructor would otherwise destroy a menu the wrapper only
    // borrowed.
    for (auto& [handle, menu] : menus) menu->m_hMenu = HMENU();
    menus.clear();
  }
  ~Temporaries() { Drop(); }
};

thread_local Temporaries t_temporaries;

}  // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  // Indexing makes an empty slot on first use, so asking twice for one handle answers the same
  // wrapper until the map is dropped.
  std::unique_ptr<CMenu>& slot = t_temporaries.menus[hMenu.value()];
  if (!slot) slot = std::make_unique<CMenu>();
  slot->m_hMenu = hMenu;
  return slot.get();
}

void CMenu::DeleteTempMap() { t_temporaries.Drop(); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
  return Attach(::LoadMenu(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) {
  return Attach(::LoadMenuIndirect(lpMenuTemplate));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach empties the member before the call, so the destructor does not destroy the same menu a
  // second time.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::Attach(HMENU hMenu) {
  // A failed create or load arrives here as a null handle and so becomes FALSE.
  if (m_hMenu || !hMenu) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = HMENU();
  return menu;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, LPCSTR lpszNewItem) {
  return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT nIDNewItem, LPCSTR lpszNewItem) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT nIDNewItem, LPCSTR lpszNewItem) {
  return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }

UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
  return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // Starts empty so that rString gets a valid string even if the call writes nothing; 255
  // characters and the terminator fit.
  char text[256] = "";
  int length = ::GetMenuString(m_hMenu, nIDItem, text, sizeof text, nFlags);
  rString = text;
  return length;
}

// The answer is a temporary wrapper that DeleteTempMap frees, so callers must not delete it or
// keep it beyond that.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : HWND(),
                          lpRect);
}
