/*
 * Keeps the run-time class records usable: it walks from a record to its bases for IsKindOf,
 * creates objects through the record's function, and holds the registry that FromName searches.
 * ClassRegistration objects add a record when constructed and take it out when destroyed, and each
 * access to the list happens under its mutex.
 */
#include "platform/classlib/object.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<CRuntimeClass*> classes;
};

// Libraries that register classes link against this one, so they are unloaded, and their
// registrations torn down, before it is.
Registry& TheRegistry() {
  // Built on first use, so a static ClassRegistration constructed before this file's own statics
  // still finds a working list.
  static Registry registry;
  return registry;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), orv::classlib::kNotSerializable,
                                       nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

// A class counts as derived from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (className == nullptr) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = std::find_if(
      registry.classes.rbegin(), registry.classes.rend(),
      [&](const CRuntimeClass* c) { return std::strcmp(c->m_lpszClassName, className) == 0; });
  return found != registry.classes.rend() ? *found : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const {
  return GetRuntimeClass()->m_wSchema != orv::classlib::kNotSerializable;
}

namespace orv::classlib {

ClassRegistration::ClassRegistration(CRuntimeClass* runtimeClass) : class_(runtimeClass) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.classes.push_back(class_);
}

ClassRegistration::~ClassRegistration() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto found = std::find(registry.classes.rbegin(), registry.classes.rend(), class_);
  // A reverse iterator's base() points one past its element, hence the step. With A, B, A listed,
  // the last A goes and the first stays.
  if (found != registry.classes.rend()) registry.classes.erase(std::next(found).base());
}

}  // namespace orv::classlib
