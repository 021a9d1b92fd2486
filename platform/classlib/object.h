// CObject and the run-time class records: class names, dynamic creation, IsKindOf, and the
// registry of serialisable classes that CArchive finds classes in by name.
#pragma once

#include "platform/kernel/wintypes.h"

class CObject;
class CArchive;

struct ORV_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class; nullptr when the class has no creation function.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;

  // The registered (serialisable) class of exactly this name, or nullptr. When two are
  // registered under one name, the one registered last answers.
  static CRuntimeClass* FromName(LPCSTR className);
};

class ORV_API CObject {
public:
  static CRuntimeClass classCObject;

  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump() const {}

  BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
  BOOL IsSerializable() const;

protected:
  CObject() = default;
};

namespace orv::classlib {

inline constexpr UINT kNotSerializable = 0xFFFF;

// Enters a class into the registry for as long as it lives. IMPLEMENT_SERIAL makes one static
// instance per class, so a library that is unloaded takes its classes out again.
class ORV_API ClassRegistration {
public:
  explicit ClassRegistration(CRuntimeClass* runtimeClass);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
  CRuntimeClass* class_;
};

// The body of DECLARE_SERIAL's extraction; a template so that CArchive need not be complete here.
template <class Archive, class T>
Archive& ReadTyped(Archive& ar, T*& object, const CRuntimeClass* runtimeClass) {
  object = static_cast<T*>(ar.ReadObject(runtimeClass));
  return ar;
}

}  // namespace orv::classlib

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)       \
public:                                   \
  static CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

// `ar >> pObject` for a pointer to the class itself; the object must be of the class or derived.
#define DECLARE_SERIAL(class_name)                                            \
  DECLARE_DYNCREATE(class_name)                                               \
  friend CArchive& operator>>(CArchive& ar, class_name*& object) {            \
    return ::orv::classlib::ReadTyped(ar, object, RUNTIME_CLASS(class_name)); \
  }

#define ORV_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, schema, create)                  \
  CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema, create, \
                                                 RUNTIME_CLASS(base_class_name)};                 \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                        \
  ORV_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, ::orv::classlib::kNotSerializable, \
                              nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                      \
  CObject* class_name::CreateObject() { return new class_name; }                              \
  ORV_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, ::orv::classlib::kNotSerializable, \
                              class_name::CreateObject)

// The schema must not be 0xFFFF.
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                \
  CObject* class_name::CreateObject() { return new class_name; }                             \
  ORV_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, schema, class_name::CreateObject) \
  static const ::orv::classlib::ClassRegistration orv_register_##class_name(                 \
      RUNTIME_CLASS(class_name));
