// Function lookup and the typed calls of the driver interface.
#include "devmgr/qxdrv.h"

#include <cstdint>

#include "platform/kernel/lstr.h"

namespace {

// Nothing caches a procedure: a mixer may have swapped the entry since the last call.
template <class Proc, class Result, class... Args>
Result Call(const QXDESC* desc, WORD id, Result absent, Args... args) {
  // Looked up afresh on each call. A missing entry gives the caller's absent value, and no driver
  // code runs.
  const QXPROC proc = QxFindFunction(desc, id);
  if (proc == nullptr) return absent;
  // The table keeps every procedure under one generic type, so Proc must be the exact type the
  // driver's procedure was defined with. Nothing checks this at run time, and a mismatch is
  // undefined behaviour.
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc))(args...);
}

template <class Proc, class... Args>
WORD CallWord(const QXDESC* desc, WORD id, Args... args) {
  return Call<Proc, WORD>(desc, id, WORD{QX_ERROR_NOTSUPPORTED}, args...);
}

// The first entry that lists id decides. If its procedure is null the search ends with -1, even
// when a later entry repeats the id with a usable procedure. A null descriptor or null array also
// gives -1.
int FindIndex(const QXDESC* desc, WORD id) {
  if (desc == nullptr || desc->lpFunctionIds == nullptr || desc->lpFunctions == nullptr) return -1;
  for (int i = 0; i < desc->nFunctions; ++i) {
    if (desc->lpFunctionIds[i] == id) return desc->lpFunctions[i] != nullptr ? i : -1;
  }
  return -1;
}

}  // namespace

QXPROC QxFindFunction(const QXDESC* desc, WORD id) {
  const int index = FindIndex(desc, id);
  return index < 0 ? nullptr : desc->lpFunctions[index];
}

// The result points into the descriptor's own table, so a procedure stored through it serves the
// very next typed call. It is valid only as long as the descriptor's storage.
QXPROC* QxFunctionEntry(QXDESC* desc, WORD id) {
  const int index = FindIndex(desc, id);
  return index < 0 ? nullptr : &desc->lpFunctions[index];
}

// With 8-byte pointers and count 3, the ids take 6 bytes padded to 8 and the procedures take 24.
// nExtraSize is then 32, the ids start at sizeof(QXDESC) and the procedures 8 bytes after that.
void QxLayOutFunctionTable(QXDESC* desc, WORD count) {
  auto* base = reinterpret_cast<std::uint8_t*>(desc);
  const std::size_t procs = QxDescriptorSize(count) - count * sizeof(QXPROC);
  desc->nExtraSize = static_cast<WORD>(QxDescriptorSize(count) - sizeof(QXDESC));
  desc->nFunctions = count;
  desc->lpFunctionIds = reinterpret_cast<WORD*>(base + sizeof(QXDESC));
  desc->lpFunctions = reinterpret_cast<QXPROC*>(reinterpret_cast<void*>(base + procs));
}

// recordSize must be at least QX_DEVICE_FIXEDSIZE, or the subtraction wraps in the WORD. The
// storage must also reach past lpNtyProc, which lies beyond the fixed head but is written here.
void QxFillDeviceRecord(QXDEVICE* device, QXDESC* desc, WORD recordSize, QXNOTIFYPROC notify) {
  device->nSize = QX_DEVICE_FIXEDSIZE;
  device->nExtraSize = static_cast<WORD>(recordSize - QX_DEVICE_FIXEDSIZE);
  device->lpDesc = desc;
  device->lpNtyProc = notify;
}

void QxFillDescriptor(QXDESC* desc, const QxDescriptorValues& values, WORD unit) {
  desc->nSize = sizeof(QXDESC);
  desc->dwHardwareID = values.hardwareId;
  desc->wDevClass = values.deviceClass;
  desc->wVersion = values.version;
  // Both names are cut to 63 characters plus the terminator. A longer device name is stored
  // shortened, which matters to code that compares szDevName.
  lstrcpyn(desc->szDevName, values.deviceName, sizeof desc->szDevName);
  lstrcpyn(desc->szManufactur, values.manufacturer, sizeof desc->szManufactur);
  desc->wUnit = unit;
  desc->nDevSize = values.deviceSize;
  // Must come before the loop, which writes through the array pointers set here.
  QxLayOutFunctionTable(desc, values.slots);
  // ids and procedures are read only below filled, so they may be shorter than slots. With slots 5
  // and filled 3, entries 3 and 4 become QX_FN_UNUSED with a null procedure, free for later use
  // without matching a real id.
  for (WORD i = 0; i < values.slots; ++i) {
    const bool filled = i < values.filled;
    desc->lpFunctionIds[i] = filled ? values.ids[i] : QX_FN_UNUSED;
    desc->lpFunctions[i] = filled ? values.procedures[i] : nullptr;
  }
}

WORD QxOpen(QXDESC* desc, QXDEVICE* dev, QXNOTIFYPROC notify) {
  return CallWord<QXOPENPROC>(desc, QX_FN_OPEN, desc, dev, notify);
}
WORD QxClose(const QXDESC* desc, QXDEVICE* dev) {
  return CallWord<QXDEVPROC>(desc, QX_FN_CLOSE, dev);
}
WORD QxEscape(const QXDESC* desc, QXDEVICE* dev, WORD code, void* in, void* out) {
  return CallWord<QXESCAPEPROC>(desc, QX_FN_ESCAPE, dev, code, in, out);
}
WORD QxSelectDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client) {
  return CallWord<QXMIXERPROC>(desc, QX_FN_SELECTDEVICE, mixer, client);
}
WORD QxUnselectDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client) {
  return CallWord<QXMIXERPROC>(desc, QX_FN_UNSELECTDEVICE, mixer, client);
}
WORD QxActivateDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client) {
  return CallWord<QXMIXERPROC>(desc, QX_FN_ACTIVATEDEVICE, mixer, client);
}
WORD QxDeactivateDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client) {
  return CallWord<QXMIXERPROC>(desc, QX_FN_DEACTIVATEDEVICE, mixer, client);
}
WORD QxSetVideoRect(const QXDESC* desc, QXDEVICE* dev, QXVIDEORECT* rect) {
  return CallWord<QXVIDEORECTPROC>(desc, QX_FN_SETVIDEORECT, dev, rect);
}
WORD QxTune(const QXDESC* desc, QXDEVICE* dev, QXSTATION* station) {
  return CallWord<QXTUNEPROC>(desc, QX_FN_TUNE, dev, station);
}
WORD QxScanFirst(const QXDESC* desc, QXDEVICE* dev, void* record) {
  return CallWord<QXSCANPROC>(desc, QX_FN_SCANFIRST, dev, record);
}
// Shares its id with the overload above but passes one more argument. The table does not record
// which form a driver implements, so the caller has to pick the overload that fits the driver.
WORD QxScanFirst(const QXDESC* desc, QXDEVICE* dev, const char* path, void* record) {
  return CallWord<QXSCANPATHPROC>(desc, QX_FN_SCANFIRST, dev, path, record);
}
WORD QxScanNext(const QXDESC* desc, QXDEVICE* dev, void* record) {
  return CallWord<QXSCANPROC>(desc, QX_FN_SCANNEXT, dev, record);
}
WORD QxVolInfo(const QXDESC* desc, QXDEVICE* dev, QXVOLINFO* info) {
  return CallWord<QXVOLINFOPROC>(desc, QX_FN_VOLINFO, dev, info);
}
WORD QxPlay(const QXDESC* desc, QXDEVICE* dev, QXTRCKLST* list) {
  return CallWord<QXPLAYPROC>(desc, QX_FN_PLAY, dev, list);
}
WORD QxShow(const QXDESC* desc, QXDEVICE* dev, QXTRACK* track) {
  return CallWord<QXSHOWPROC>(desc, QX_FN_SHOW, dev, track);
}
WORD QxMakeCall(const QXDESC* desc, QXDEVICE* dev, QXCALL* call) {
  return CallWord<QXMAKECALLPROC>(desc, QX_FN_MAKECALL, dev, call);
}
WORD QxAnswerCall(const QXDESC* desc, QXDEVICE* dev) {
  return CallWord<QXDEVPROC>(desc, QX_FN_ANSWERCALL, dev);
}
WORD QxCancelCall(const QXDESC* desc, QXDEVICE* dev) {
  // The procedure type has a second parameter, which is always passed as null here.
  return CallWord<QXCANCELCALLPROC>(desc, QX_FN_CANCELCALL, dev, static_cast<void*>(nullptr));
}
WORD QxTamAnswerCall(const QXDESC* desc, QXDEVICE* dev) {
  return CallWord<QXDEVPROC>(desc, QX_FN_TAMANSWERCALL, dev);
}
WORD QxQueryVideoParms(const QXDESC* desc, QXDEVICE* dev, QXVIDEOPARMS* parms) {
  return CallWord<QXVIDEOPARMSPROC>(desc, QX_FN_QUERYVIDEOPARMS, dev, parms);
}
WORD QxRecord(const QXDESC* desc, QXDEVICE* dev, const char* file) {
  return CallWord<QXRECORDPROC>(desc, QX_FN_RECORD, dev, file);
}
// Same id as the file-recording overload, but no device record is passed. The descriptor must
// belong to a driver whose procedure has this form.
WORD QxRecord(const QXDESC* desc, DWORD flags, WORD word, DWORD value) {
  return CallWord<QXPAGEPROC>(desc, QX_FN_RECORD, flags, word, value);
}
WORD QxMakeTrack(const QXDESC* desc, QXDEVICE* dev, const char* file, QXTRACK* track) {
  return CallWord<QXMAKETRACKPROC>(desc, QX_FN_MAKETRACK, dev, file, track);
}
WORD QxSelectPage(const QXDESC* desc, DWORD flags, WORD page, DWORD value) {
  return CallWord<QXPAGEPROC>(desc, QX_FN_SELECTPAGE, flags, page, value);
}
WORD QxSetAttributes(const QXDESC* desc, DWORD flags, WORD word, DWORD value) {
  return CallWord<QXPAGEPROC>(desc, QX_FN_SETATTRIBUTES, flags, word, value);
}
// Goes through Call directly because the result is a procedure, not a status word. Null can mean
// that the id is absent or that the driver itself returned null.
QXNOTIFYPROC QxSetNotifyProc(const QXDESC* desc, QXNOTIFYPROC notify) {
  return Call<QXSETNOTIFYPROC, QXNOTIFYPROC>(desc, QX_FN_SETNOTIFYPROC, QXNOTIFYPROC{}, notify);
}
