/*
 * Ties the registration of run-time classes to the life of one object: AddClass stores each
 * registration, and destroying the object releases them all.
 */
#include "platform/classlib/dynlink.h"

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource) {}

CDynLinkLibrary::~CDynLinkLibrary() = default;

void CDynLinkLibrary::AddClass(CRuntimeClass* runtimeClass) {
  if (runtimeClass == nullptr) return;
  m_registrations.push_back(std::make_unique<orv::classlib::ClassRegistration>(runtimeClass));
}
