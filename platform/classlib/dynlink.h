// CDynLinkLibrary: an extension library as the class library knows it. A library whose classes
// and resources other modules use makes one object at its initialisation: it names the library's
// instance and its resource instance, and keeps the library's run-time classes known by name for
// as long as it lives.
#pragma once

#include <memory>
#include <vector>

#include "platform/classlib/object.h"

class ORV_API CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)
public:
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  // Makes the class known by name (dynamic creation, serialisation) until the object ends.
  void AddClass(CRuntimeClass* runtimeClass);

  HINSTANCE m_hModule;
  HINSTANCE m_hResource;

private:
  std::vector<std::unique_ptr<orv::classlib::ClassRegistration>> m_registrations;
};
