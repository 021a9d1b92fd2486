// The device manager library's own entries. Its classes are exported by symbol; what callers
// reach through the loader is the initialisation entry.
#include <memory>
#include <vector>

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/dev_obj/lst.h"
#include "devmgr/dev_obj/lst_item.h"
#include "devmgr/dev_obj/phone_list.h"
#include "devmgr/dev_obj/phone_number.h"
#include "devmgr/dev_obj/rec_file.h"
#include "devmgr/dev_obj/station.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/dev_obj/track_list.h"
#include "devmgr/device/all_cd_device.h"
#include "devmgr/device/audio_cd_device.h"
#include "devmgr/device/cd_device.h"
#include "devmgr/device/data_cd_device.h"
#include "devmgr/device/device.h"
#include "devmgr/device/dummy_device.h"
#include "devmgr/device/internet_device.h"
#include "devmgr/device/mixer_devices.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/device/photo_cd_device.h"
#include "devmgr/device/radio_device.h"
#include "devmgr/device/remote_device.h"
#include "devmgr/device/tv_device.h"
#include "devmgr/device/video_cd_device.h"
#include "devmgr/device/vol_info.h"
#include "devmgr/device/vt_device.h"
#include "devmgr/device/wave_device.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/kernel/module_definition.h"

namespace {

// The export entry below binds INITDEVMGRDLL to this number, so callers that import by ordinal
// depend on it staying 2.
enum : WORD { ORD_INITDEVMGRDLL = 2 };

// The library's run-time classes, known to the class library by name from the first
// initialisation until the library is unloaded.
CRuntimeClass* const kLibraryClasses[] = {
    RUNTIME_CLASS(CDevice),      RUNTIME_CLASS(CDevSound),    RUNTIME_CLASS(CDevVideo),
    RUNTIME_CLASS(CDevMgr),      RUNTIME_CLASS(CLRUobj),      RUNTIME_CLASS(CDevCD),
    RUNTIME_CLASS(CDevAllCD),    RUNTIME_CLASS(CDevAudioCD),  RUNTIME_CLASS(CDevVideoCD),
    RUNTIME_CLASS(CDevPhotoCD),  RUNTIME_CLASS(CDevDataCD),   RUNTIME_CLASS(CVolInfo),
    RUNTIME_CLASS(CDevTv),       RUNTIME_CLASS(CDevRadio),    RUNTIME_CLASS(CDevvt),
    RUNTIME_CLASS(CDevPhone),    RUNTIME_CLASS(CDevWave),     RUNTIME_CLASS(CDevRemMouse),
    RUNTIME_CLASS(CDevInternet), RUNTIME_CLASS(CDevDummy),    RUNTIME_CLASS(CLstItem),
    RUNTIME_CLASS(CStation),     RUNTIME_CLASS(CPhoneNumber), RUNTIME_CLASS(CRecFile),
    RUNTIME_CLASS(CLst),         RUNTIME_CLASS(CStationLst),  RUNTIME_CLASS(CPhoneList),
    RUNTIME_CLASS(CFileList),    RUNTIME_CLASS(CTrackList),
};

// A function-local static is built at the first call, so it doesn't depend on the order in which
// other static objects are set up. The vector owns the registrations, and they end when it is
// destroyed. Holding them by pointer keeps each registration at a fixed address while the vector
// grows.
std::vector<std::unique_ptr<orv::classlib::ClassRegistration>>& Registrations() {
  static std::vector<std::unique_ptr<orv::classlib::ClassRegistration>> registrations;
  return registrations;
}

// Load routine, handed to ORV_LIBRARY below. It leaves the run-time classes alone: those wait for
// INITDEVMGRDLL.
int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  // CDevMgr::EventProc looks up the target of a driver event through these records, so the library
  // starts with none on file. The 1 returned next reports a successful load, as is usual for
  // LibMain.
  CDevice::ForgetDeviceRecords();
  return 1;
}

}  // namespace

extern "C" ORV_API int INITDEVMGRDLL() {
  auto& registrations = Registrations();
  // The filled vector doubles as the "already done" mark. Without this test a second call would
  // register each class of the table again.
  if (registrations.empty()) {
    for (CRuntimeClass* runtimeClass : kLibraryClasses) {
      registrations.push_back(std::make_unique<orv::classlib::ClassRegistration>(runtimeClass));
    }
  }
  return 1;
}

ORV_LIBRARY(ORVDMGR, LibMain, nullptr,
            ORV_EXPORT(ORD_INITDEVMGRDLL, "INITDEVMGRDLL", INITDEVMGRDLL));
