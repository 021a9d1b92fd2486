// VXK.DLL, the maker's device interface library, over the simulated teletext chip of the TV
// board. It offers both entry sets: the VXK_* set with a hardware handle that one client at a
// time may grab, and the TPU_*I2C_Stream pair used without one. Without the chip the device bits
// lack VXK_DEVICE_VIDEOTEXT and the module does not open.
#include <string>

#include "outside/teletext/decoder_chip.h"
#include "outside/vxk/vxk.h"
#include "outside/vxk/vxk_control.h"
#include "platform/kernel/module_definition.h"

namespace {

using orv::outside::TheVxk;
using orv::outside::VxkState;
using orv::outside::VxkStream;
using orv::teletext::TheTeletextChip;

// The one handle value given out. It must not be 0, which VXK_OpenHW returns for failure and
// VxkState keeps for "no handle open".
constexpr WORD kHandle = 0x2A51;

bool Failing(const char* entry) { return TheVxk().Failing(entry); }

// Returns 0 for success, where VXK_OpenHW returns 0 for failure. A second open also succeeds and
// is counted, but module_open is only a flag, so a single close ends both.
WORD VXK_OpenModule() {
  if (Failing("VXK_OPENMODULE") || !TheTeletextChip().present()) return 1;
  VxkState state = TheVxk().state();
  state.module_open = true;
  ++state.module_opens;
  TheVxk().SetState(state);
  return 0;
}

// Leaves the handle and the grab as they are; VXK_CloseHW does not ask for an open module, so a
// client may close the two in either order.
WORD VXK_CloseModule() {
  VxkState state = TheVxk().state();
  if (!state.module_open || Failing("VXK_CLOSEMODULE")) return 1;
  state.module_open = false;
  ++state.module_closes;
  TheVxk().SetState(state);
  return 0;
}

WORD VXK_OpenHW() {
  VxkState state = TheVxk().state();
  // Only one handle exists at a time: a second open gets 0 until VXK_CloseHW has run.
  if (!state.module_open || state.handle != 0 || Failing("VXK_OPENHW")) return 0;
  state.handle = kHandle;
  TheVxk().SetState(state);
  return kHandle;
}

WORD VXK_CloseHW(WORD hw) {
  VxkState state = TheVxk().state();
  // The test for 0 is needed because state.handle is 0 while nothing is open, and a handle of 0
  // would match it.
  if (hw == 0 || hw != state.handle || Failing("VXK_CLOSEHW")) return 1;
  state.handle = 0;
  // Closing gives up the grab too; otherwise the next client's VXK_GrabHW would be refused.
  state.grabbed = false;
  TheVxk().SetState(state);
  return 0;
}

WORD VXK_GrabHW(WORD hw, WORD what) {
  VxkState state = TheVxk().state();
  if (hw == 0 || hw != state.handle || what != VXK_GRAB_VIDEOTEXT || state.grabbed || Failing("VXK_GRABHW")) return 1;
  state.grabbed = true;
  TheVxk().SetState(state);
  return 0;
}

WORD VXK_ReleaseHW(WORD hw) {
  VxkState state = TheVxk().state();
  // A handle of 0 needs no test of its own: VXK_CloseHW clears handle and grab together, so with
  // nothing open the missing grab already refuses the call.
  if (hw != state.handle || !state.grabbed || Failing("VXK_RELEASEHW")) return 1;
  state.grabbed = false;
  TheVxk().SetState(state);
  return 0;
}

// Needs neither module nor handle, so a client can ask before opening anything. The answer is 0x13
// with the chip and 0x03 without it.
WORD VXK_GetJadeDevices(WORD* devices) {
  if (devices == nullptr || Failing("VXK_GETJADEDEVICES")) return 1;
  // The graphics and video parts of the board are always there; teletext only with the chip.
  *devices = static_cast<WORD>(0x03 | (TheTeletextChip().present() ? VXK_DEVICE_VIDEOTEXT : 0));
  return 0;
}

// Common part of both write entries; `entry` says whose forced failure applies. The hook runs
// before the checks, so a hook that closes the module or calls Fail() already decides this write.
// Failed writes are logged as well, with their result.
WORD Write(const char* entry, const BYTE* stream, WORD count) {
  TheVxk().RunWriteHook();
  VxkStream logged{true, 0, {}, 0};
  if (stream != nullptr) logged.bytes.assign(stream, stream + count);
  logged.result = !TheVxk().state().module_open || Failing(entry) ? 1 : TheTeletextChip().Write(stream, count);
  TheVxk().Log(logged);
  return static_cast<WORD>(logged.result);
}

WORD Read(const char* entry, BYTE subAddress, BYTE* buffer, WORD count) {
  VxkStream logged{false, subAddress, {}, 0};
  logged.result =
      !TheVxk().state().module_open || Failing(entry) ? 1 : TheTeletextChip().Read(subAddress, buffer, count);
  // The buffer is copied only after a successful read, since after a failure its contents need not
  // come from the chip.
  if (logged.result == 0 && buffer != nullptr) logged.bytes.assign(buffer, buffer + count);
  TheVxk().Log(logged);
  return static_cast<WORD>(logged.result);
}

// A wrong handle is refused before Write, so such a call neither runs the hook nor appears in the
// log.
WORD VXK_VideoTextWrite(WORD hw, const BYTE* stream, WORD count) {
  if (hw == 0 || hw != TheVxk().state().handle) return 1;
  return Write("VXK_VIDEOTEXTWRITE", stream, count);
}

WORD VXK_VideoTextRead(WORD hw, BYTE subAddress, BYTE* buffer, WORD count) {
  if (hw == 0 || hw != TheVxk().state().handle) return 1;
  return Read("VXK_VIDEOTEXTREAD", subAddress, buffer, count);
}

// The first argument is ignored: this pair needs the open module but no hardware handle.
WORD TPU_WriteI2C_Stream(WORD, const BYTE* stream, WORD count) { return Write("TPU_WRITEI2C_STREAM", stream, count); }

WORD TPU_ReadI2C_Stream(WORD, BYTE subAddress, BYTE* buffer, WORD count) {
  return Read("TPU_READI2C_STREAM", subAddress, buffer, count);
}

// The names must equal the strings the functions pass to Failing(), or Fail() would have no effect
// on that entry.
const orv::ExportEntry kEntries[] = {
    ORV_EXPORT(1, "VXK_OPENMODULE", VXK_OpenModule),
    ORV_EXPORT(2, "VXK_CLOSEMODULE", VXK_CloseModule),
    ORV_EXPORT(3, "VXK_OPENHW", VXK_OpenHW),
    ORV_EXPORT(4, "VXK_CLOSEHW", VXK_CloseHW),
    ORV_EXPORT(5, "VXK_GRABHW", VXK_GrabHW),
    ORV_EXPORT(6, "VXK_RELEASEHW", VXK_ReleaseHW),
    ORV_EXPORT(7, "VXK_GETJADEDEVICES", VXK_GetJadeDevices),
    ORV_EXPORT(8, "VXK_VIDEOTEXTWRITE", VXK_VideoTextWrite),
    ORV_EXPORT(9, "VXK_VIDEOTEXTREAD", VXK_VideoTextRead),
    ORV_EXPORT(10, "TPU_WRITEI2C_STREAM", TPU_WriteI2C_Stream),
    ORV_EXPORT(11, "TPU_READI2C_STREAM", TPU_ReadI2C_Stream),
};

#ifndef VXK_MODULE_NAME
#define VXK_MODULE_NAME "VXK"
#endif
#ifndef VXK_WITHOUT
#define VXK_WITHOUT ""
#endif

// The export table; builds for tests leave one entry out.
struct ExportTable {
  // One slot more than there are entries, for the null entry that ends the list even when nothing
  // is left out.
  orv::ExportEntry entries[std::size(kEntries) + 1]{};
  std::size_t count = 0;
  ExportTable() {
    for (const orv::ExportEntry& entry : kEntries)
      if (std::string(entry.name) != VXK_WITHOUT) entries[count++] = entry;
    entries[count] = orv::ExportEntry{0, nullptr, nullptr};
  }
};

// These three must stay in this order. Objects of one source file are initialised from top to
// bottom, and kDefinition copies kTable.count, which would still be 0 if it came first.
const ExportTable kTable;
const orv::ModuleDefinition kDefinition = {VXK_MODULE_NAME, kTable.entries, kTable.count, nullptr, nullptr, nullptr};
const orv::ModuleRegistrar kRegistrar{&kDefinition};

}  // namespace
