// The device manager library's own entries. Its classes are exported by symbol; what callers
// reach through the loader is the initialisation entry.
#include <memory>
#include <vector>

#include "devmgr/device/device.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/kernel/module_definition.h"

namespace {

enum : WORD { ORD_INITDEVMGRDLL = 2 };

// The library's run-time classes, known to the class library by name from the first
// initialisation until the library is unloaded.
CRuntimeClass* const kLibraryClasses[] = {
    RUNTIME_CLASS(CDevice), RUNTIME_CLASS(CDevSound), RUNTIME_CLASS(CDevVideo),
    RUNTIME_CLASS(CDevMgr), RUNTIME_CLASS(CLRUobj),
};

std::vector<std::unique_ptr<orv::classlib::ClassRegistration>>& Registrations() {
  static std::vector<std::unique_ptr<orv::classlib::ClassRegistration>> registrations;
  return registrations;
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  CDevice::ForgetDeviceRecords();
  return 1;
}

}  // namespace

extern "C" ORV_API int INITDEVMGRDLL() {
  auto& registrations = Registrations();
  if (registrations.empty()) {
    for (CRuntimeClass* runtimeClass : kLibraryClasses) {
      registrations.push_back(std::make_unique<orv::classlib::ClassRegistration>(runtimeClass));
    }
  }
  return 1;
}

ORV_LIBRARY(ORVDMGR, LibMain, nullptr,
            ORV_EXPORT(ORD_INITDEVMGRDLL, "INITDEVMGRDLL", INITDEVMGRDLL));
