// Binding the maker's device interface library, named by SYSTEM.INI [vexaDeviceInterface] VXK=.
#include <cstring>

#include "drivers/vtext/vexatti/vexatti_state.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"

namespace vexatti {
namespace {

// Fills the shared function pointers and handles from a library chosen by name, and takes them
// down again. InitVXK works in stages: find the file, load it, bind its functions, open its module
// and, for a library other than the default, open and grab the hardware. A failure after loading
// goes through CloseVXK, which undoes just the stages that the shared flags and handles record.
constexpr char kDefaultVXK[] = "VXK.DLL";
// Room for the name and its NUL; a longer name is refused rather than cut.
constexpr int kNameBuffer = 15;

template <class Proc>
bool Bind(Proc& proc, const char* name) {
  proc = reinterpret_cast<Proc>(GetProcAddress(ghVXKInst, name));
  if (proc != nullptr) return true;
  dprintf(4, "No pointer to %s", name);
  return false;
}

bool Fail() {
  CloseVXK();
  return false;
}

}  // namespace

bool InitVXK() {
  char name[kNameBuffer + 1] = {};
  const int length = GetPrivateProfileString("vexaDeviceInterface", "VXK", kDefaultVXK, name, sizeof name, "SYSTEM.INI");
  // The call cuts the name to the 16-byte buffer and returns at most 15, so 15 may mean a cut
  // name; the longest name accepted has 14 characters.
  if (length >= kNameBuffer) {
    dprintf(4, "VXK name too long");
    return false;
  }
  OFSTRUCT of{};
  if (OpenFile(name, &of, OF_EXIST) == HFILE_ERROR) {
    dprintf(4, "%s not found", name);
    return false;
  }
  // Instance values below 32 are error codes or null, so this means nothing is loaded yet; a
  // library still held is bound again without a second load.
  if (ghVXKInst.value() < 32) {
    const HINSTANCE instance = LoadLibrary(name);
    if (instance.value() < 32) {
      dprintf(4, "Load VXK.DLL failure %d", instance.value());
      return false;
    }
    ghVXKInst = instance;
  }
  if (!Bind(lpfnVXK_OpenModule, "VXK_OpenModule") || !Bind(lpfnVXK_CloseModule, "VXK_CloseModule") ||
      !Bind(lpfnVXK_OpenHW, "VXK_OpenHW") || !Bind(lpfnVXK_CloseHW, "VXK_CloseHW") ||
      !Bind(lpfnVXK_ReleaseHW, "VXK_ReleaseHW") || !Bind(lpfnVXK_GrabHW, "VXK_GrabHW"))
    return Fail();
  const bool standard = lstrcmpi(name, kDefaultVXK) == 0;
  if (standard) {
    if (!Bind(lpfnVXK_VideoTextWrite, "TPU_WriteI2C_Stream") || !Bind(lpfnVXK_VideoTextRead, "TPU_ReadI2C_Stream"))
      return Fail();
  } else if (!Bind(lpfnVXK_GetJadeDevices, "VXK_GetJadeDevices") ||
             !Bind(lpfnVXK_VideoTextWrite, "VXK_VideoTextWrite") ||
             !Bind(lpfnVXK_VideoTextRead, "VXK_VideoTextRead")) {
    return Fail();
  }
  if (lpfnVXK_OpenModule() != 0) {
    dprintf(4, "Could not open VXK module");
    return Fail();
  }
  // Set only once the module is open, so that a failure before this point does not call its close
  // function.
  gfVXKOpened = true;
  if (standard) return true;
  WORD devices = 0;
  lpfnVXK_GetJadeDevices(&devices);
  if ((devices & VXK_DEVICE_VIDEOTEXT) == 0) {
    dprintf(4, "VXK video text hardware not present");
    return Fail();
  }
  ghwhVXK = lpfnVXK_OpenHW();
  if (ghwhVXK == 0) {
    dprintf(4, "Could not open VXK hardware");
    return Fail();
  }
  if (lpfnVXK_GrabHW(ghwhVXK, VXK_GRAB_VIDEOTEXT) != 0) {
    dprintf(4, "Could not grab VXK hardware");
    return Fail();
  }
  gfVXKGrabbed = true;
  return true;
}

void CloseVXK() {
  dprintf(4, "++++++ Unload VXK.DLL ++++++");
  // Stages are undone in reverse order. The library is freed last because these calls run inside
  // it, and the pointers are cleared because they would then lead into unloaded code.
  if (gfVXKGrabbed && lpfnVXK_ReleaseHW != nullptr) lpfnVXK_ReleaseHW(ghwhVXK);
  if (ghwhVXK != 0 && lpfnVXK_CloseHW != nullptr) lpfnVXK_CloseHW(ghwhVXK);
  ghwhVXK = 0;
  if (gfVXKOpened && lpfnVXK_CloseModule != nullptr) lpfnVXK_CloseModule();
  if (ghVXKInst.value() >= 32) FreeLibrary(ghVXKInst);
  ghVXKInst = nullptr;
  gfVXKOpened = false;
  gfVXKGrabbed = false;
  lpfnVXK_OpenModule = nullptr;
  lpfnVXK_CloseModule = nullptr;
  lpfnVXK_OpenHW = nullptr;
  lpfnVXK_CloseHW = nullptr;
  lpfnVXK_GrabHW = nullptr;
  lpfnVXK_ReleaseHW = nullptr;
  lpfnVXK_GetJadeDevices = nullptr;
  lpfnVXK_VideoTextWrite = nullptr;
  lpfnVXK_VideoTextRead = nullptr;
}

}  // namespace vexatti
