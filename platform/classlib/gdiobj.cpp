#include "platform/classlib/gdiobj.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/kernel/session.h"

namespace {

// The objects that hold a handle. Static objects may look into the map when they end, so it is
// freed only by the library's own finaliser, after every static destructor of it and its users.
std::unordered_map<WORD, CGdiObject*>* g_holders = nullptr;

std::unordered_map<WORD, CGdiObject*>& Holders() {
  if (g_holders == nullptr) g_holders = new std::unordered_map<WORD, CGdiObject*>;
  return *g_holders;
}

__attribute__((destructor)) void FreeHolders() {
  delete g_holders;
  g_holders = nullptr;
}

// A handle may have a temporary of each class asked for.
struct Temporaries {
  std::map<std::pair<WORD, const CRuntimeClass*>, std::unique_ptr<CGdiObject>> objects;

  void Drop() {
    for (auto& [key, object] : objects) object->m_hObject = HGDIOBJ();
    objects.clear();
  }
  ~Temporaries() { Drop(); }
};

thread_local Temporaries t_temporaries;

}  // namespace

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CPalette, CGdiObject)
IMPLEMENT_DYNCREATE(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  return FromHandleOf(hObject, RUNTIME_CLASS(CGdiObject));
}

CGdiObject* CGdiObject::FromHandleOf(HGDIOBJ hObject, const CRuntimeClass* runtimeClass) {
  if (!hObject) return nullptr;
  auto holder = Holders().find(hObject.value());
  if (holder != Holders().end() && holder->second->IsKindOf(runtimeClass)) return holder->second;
  std::unique_ptr<CGdiObject>& slot = t_temporaries.objects[{hObject.value(), runtimeClass}];
  if (!slot) {
    slot.reset(static_cast<CGdiObject*>(runtimeClass->CreateObject()));
    slot->m_hObject = hObject;
  }
  return slot.get();
}

void CGdiObject::DeleteTempMap() { t_temporaries.Drop(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (m_hObject || !hObject) return FALSE;
  m_hObject = hObject;
  Holders()[hObject.value()] = this;
  return TRUE;
}

BOOL CGdiObject::Adopt(HGDIOBJ created) {
  if (Attach(created)) return TRUE;
  if (created) ::DeleteObject(created);
  return FALSE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  auto holder = Holders().find(handle.value());
  if (handle && holder != Holders().end() && holder->second == this) Holders().erase(holder);
  m_hObject = HGDIOBJ();
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ handle = Detach();
  // A static object may outlive the session; its handle went with it.
  return orv::Session::Running() ? ::DeleteObject(handle) : FALSE;
}
