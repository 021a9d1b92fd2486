// The driver interface: what every driver library and the device manager share. A driver exports
// three entries by ordinal and fills a descriptor whose function table lists numbered procedures;
// the device manager calls them through the typed helpers below, which look the procedure up in
// the table at every call (a mixer driver patches a client's escape entry while it holds it).
//
// Records that hold pointers keep their field order with native pointers: every size a driver
// answers is sizeof of its record, and fields are read by name.
#pragma once

#include <cstddef>

#include "devmgr/qxdesc.h"
#include "devmgr/qxdevclass.h"
#include "devmgr/qxrecords.h"
#include "platform/kernel/wintypes.h"

struct QXEVENT;
using QXNOTIFYPROC = DWORD (*)(WORD code, QXEVENT* event);

// The per-open device record. The device manager defines the head (nSize, nExtraSize, lpDesc);
// the rest is the layout the drivers share as far as their record reaches.
struct QXDEVICE {
  WORD nSize;
  WORD nExtraSize;  // the driver's record size less nSize
  QXDESC* lpDesc;
  WORD bOpened;
  QXNOTIFYPROC lpNtyProc;
  WORD wDeviceID;  // handle of the underlying system device, 0 for none
  DWORD dwHardwareID;
};

// The head that nSize counts; a driver that keeps nothing of its own answers this as its size.
inline constexpr WORD QX_DEVICE_FIXEDSIZE = offsetof(QXDEVICE, bOpened);

// The video CD driver's device record; the drivers' device dump recognises it by its size.
struct QXVCDDEVICE {
  QXDEVICE device;
  WORD bPaused;
  WORD bStopped;
};

// Driver entries, bound by ordinal (the export names differ between drivers).
enum : WORD { QX_ORDINAL_ENABLE = 100, QX_ORDINAL_DISABLE = 101, QX_ORDINAL_QUERY = 102 };
// With a null descriptor: the descriptor size to allocate, 0 for a name the driver does not serve.
using QXENABLEPROC = WORD (*)(const char* name, WORD unit, QXDESC* desc);
using QXDISABLEPROC = WORD (*)(QXDESC* desc);
// The name buffer holds at least QX_NAME_BUFFER bytes: a driver may write its own name there.
using QXQUERYPROC = WORD (*)(char* name, WORD unit);
inline constexpr int QX_NAME_BUFFER = 64;

enum QXFUNCID : WORD {
  QX_FN_OPEN = 0,
  QX_FN_CLOSE = 1,
  QX_FN_ESCAPE = 2,
  QX_FN_SELECTDEVICE = 3,
  QX_FN_UNSELECTDEVICE = 4,
  QX_FN_ACTIVATEDEVICE = 5,
  QX_FN_DEACTIVATEDEVICE = 6,
  QX_FN_SETVIDEORECT = 7,
  QX_FN_TUNE = 8,
  QX_FN_SCANFIRST = 9,
  QX_FN_SCANNEXT = 10,
  QX_FN_VOLINFO = 11,
  QX_FN_PLAY = 12,
  QX_FN_SHOW = 13,
  QX_FN_MAKECALL = 14,
  QX_FN_ANSWERCALL = 15,
  QX_FN_CANCELCALL = 16,
  QX_FN_TAMANSWERCALL = 17,
  QX_FN_QUERYVIDEOPARMS = 18,
  QX_FN_RECORD = 19,
  QX_FN_MAKETRACK = 20,
  QX_FN_SELECTPAGE = 21,
  QX_FN_SETATTRIBUTES = 22,
  QX_FN_SETNOTIFYPROC = 23,
};

enum QXRESULT : WORD {
  QX_OK = 0,
  QX_ERROR_NOTSUPPORTED = 1,
  QX_ERROR_FAILED = 2,
  QX_ERROR_ILLEGALPARAM = 3,
  QX_ERROR_ABORT = 4,
  QX_IDLE_ABORT = 9,
};

enum QXESCCODE : WORD {
  QX_ESC_QUERYCOMMAND = 1,
  QX_ESC_SETVOLUME = 10,
  QX_ESC_SETSOUND = 12,
  QX_ESC_STEREO = 13,
  QX_ESC_SATURATION = 14,
  QX_ESC_HUE = 15,
  QX_ESC_INTENSITY = 16,
  QX_ESC_FOCUS = 17,
  QX_ESC_NEXTTRACK = 18,
  QX_ESC_PREVTRACK = 19,
  QX_ESC_STARTFASTPLAY = 20,
  QX_ESC_STOPFASTPLAY = 21,
  QX_ESC_UPDATESTATION = 22,
  QX_ESC_STOP = 23,
  QX_ESC_PAUSE = 24,
  QX_ESC_RESUME = 25,
  QX_ESC_TRAY = 26,
  QX_ESC_FILTER = 27,
  QX_ESC_MOTION = 28,
  QX_ESC_QUERYAUDIOPORT = 29,
  QX_ESC_SHELLACTIVE = 30,  // to the remote control, not acknowledged
  QX_ESC_SHELLINACTIVE = 31,
  QX_ESC_STEP_FIRST = 50,  // video CD single step, 50 to 53
  QX_ESC_STEP_LAST = 53,
  QX_ESC_USER = 100,
};

// Notify codes, the first argument of a driver's call of its notify procedure.
enum QXNOTIFYCODE : WORD {
  QXEVNT_TV = 0,
  QXEVNT_STATE = 1,
  QXEVNT_POSITION = 2,
  QXEVNT_VCDPOSITION = 3,
  QXEVNT_RADIO = 4,
  QXEVNT_PHONE = 5,
  QXEVNT_REMOTEKEY = 6,
  QXEVNT_IDLE = 7,
  QX_EVN_USER = 8,
  QXEVNT_VT = 10,
};

enum : WORD {
  QXEVNT_VT_PAGEUPDATE = 1,
  QXEVNT_VT_PAGENOTAVAILABLE = 2,
  QXEVNT_VT_PAGESEARCH = 3,
  QXEVNT_VT_BADSIGNAL = 4,
  QXEVNT_VT_TOPDETECTED = 5,
  QXEVNT_VT_FLOFDETECTED = 6,
  QXEVNT_VT_SUBTITLE = 7,
  QXEVNT_VT_NEWSFLASH = 8,
  QXEVNT_VT_HIDDENTEXT = 9,
  QXEVNT_VT_STATIONNAME = 16,
};

enum : WORD {
  QXEVNT_PH_ONHOOK = 1,
  QXEVNT_PH_OFFHOOK = 2,
  QXEVNT_PH_RING = 4,
  QXEVNT_PH_CONNECTED = 5,
  QXEVNT_PH_BUSY = 6,
  QXEVNT_PH_CALLEND = 7,
  QXEVNT_PH_ERROR = 8,
  QXEVNT_PH_CLOSE = 9,
  QXEVNT_PH_NEWMESSAGE = 10,
  QXEVNT_PH_TAMANSWERING = 11,
};

// The head of every event record; the device manager routes the event by lpDevice. The idle poll
// sends the head alone. Offsets of texts count from the start of the whole record.
struct QXEVENT {
  WORD nSize;
  WORD nExtraSize;
  QXDEVICE* lpDevice;
};

struct QXTVEVENT {
  QXEVENT head;
  WORD wFlags;  // QX_TV_*
  WORD wValue;
  WORD oText;
  WORD oText2;
};
enum : WORD { QX_TV_VALUE = 0x1, QX_TV_TEXT = 0x10, QX_TV_TEXT2 = 0x100 };

struct QXSTATEEVENT {
  QXEVENT head;
  WORD wFlags;  // QX_STATE_*
  WORD wState;
  WORD wStopped;  // nonzero: the medium stopped playing
};
enum : WORD { QX_STATE_VALUE = 0x1, QX_STATE_ENDED = 0x10 };

// QXEVNT_POSITION and QXEVNT_VCDPOSITION.
struct QXPOSITIONEVENT {
  QXEVENT head;
  WORD wFlags;    // QX_POSITION_*
  QXTHMS first;   // audio CD and wave: the length
  QXTHMS second;  // the position
};
enum : WORD { QX_POSITION_FIRST = 0x1, QX_POSITION_SECOND = 0x2 };

struct QXRADIOEVENT {
  QXEVENT head;
  WORD wFlags;  // QX_RADIO_*
  WORD oProgramName;
  WORD oRadioText;
};
enum : WORD { QX_RADIO_PROGRAMNAME = 0x1, QX_RADIO_TEXT = 0x2 };

struct QXPHONEEVENT {
  QXEVENT head;
  WORD wEvent;  // QXEVNT_PH_*
  WORD wFlags;  // QX_PHONE_*
  WORD oText;
  WORD wValue;
};
enum : WORD { QX_PHONE_TEXT = 0x1, QX_PHONE_VALUE = 0x2 };

struct QXREMOTEKEYEVENT {
  QXEVENT head;
  WORD wKey;
};

struct QXVTEVENT {
  QXEVENT head;
  WORD wPage;
  WORD wSubPage;
  WORD wCount;
  WORD wType;  // QXEVNT_VT_*
};

// Codes a device object passes to the module that opened it. Several devices give the same
// numbers their own meaning (the radio: QX_EVN_RADIO_*; the teletext device: its event type).
enum QXMODULECODE : WORD {
  QX_MC_STATE = 1,
  QX_MC_ENDED = 2,
  QX_MC_LENGTH = 3,
  QX_MC_POSITION = 4,
  QX_MC_SOUNDGIVEN = 7,
  QX_MC_VIDEOGIVEN = 8,
  QX_MC_ONHOOK = 9,
  QX_MC_OFFHOOK = 10,
  QX_MC_RING = 12,
  QX_MC_CONNECTED = 13,
  QX_MC_BUSY = 14,
  QX_MC_CALLEND = 15,
  QX_MC_PHONEVALUE = 16,
  QX_MC_SCANRESULT = 17,
  QX_MC_RELEASE = 18,
  QX_MC_PHONEERROR = 19,
  QX_MC_PHONECLOSE = 20,
  QX_MC_NEWMESSAGE = 21,
  QX_MC_TAMANSWERING = 22,
};
enum : WORD { QX_EVN_RADIO_PROGINFO = 1, QX_EVN_RADIO_RDSTEXT = 2 };

// The procedure types of the function table, by id.
using QXOPENPROC = WORD (*)(QXDESC* desc, QXDEVICE* dev, QXNOTIFYPROC notify);
using QXDEVPROC = WORD (*)(QXDEVICE* dev);  // close, answer call, answering machine
using QXESCAPEPROC = WORD (*)(QXDEVICE* dev, WORD code, void* in, void* out);
using QXMIXERPROC = WORD (*)(QXDEVICE* mixer, QXDEVICE* client);  // ids 3 to 6
using QXVIDEORECTPROC = WORD (*)(QXDEVICE* dev, QXVIDEORECT* rect);
using QXTUNEPROC = WORD (*)(QXDEVICE* dev, QXSTATION* station);
using QXSCANPROC = WORD (*)(QXDEVICE* dev, void* record);  // scan first and next
using QXSCANPATHPROC = WORD (*)(QXDEVICE* dev, const char* path, void* record);
using QXVOLINFOPROC = WORD (*)(QXDEVICE* dev, QXVOLINFO* info);
using QXPLAYPROC = WORD (*)(QXDEVICE* dev, QXTRCKLST* list);
using QXSHOWPROC = WORD (*)(QXDEVICE* dev, QXTRACK* track);
using QXMAKECALLPROC = WORD (*)(QXDEVICE* dev, QXCALL* call);
using QXCANCELCALLPROC = WORD (*)(QXDEVICE* dev, void* unused);
using QXVIDEOPARMSPROC = WORD (*)(QXDEVICE* dev, QXVIDEOPARMS* parms);
using QXRECORDPROC = WORD (*)(QXDEVICE* dev, const char* file);
using QXMAKETRACKPROC = WORD (*)(QXDEVICE* dev, const char* file, QXTRACK* track);
// The teletext driver's record, select page and attributes take no device record.
using QXPAGEPROC = WORD (*)(DWORD flags, WORD word, DWORD value);
using QXSETNOTIFYPROC = QXNOTIFYPROC (*)(QXNOTIFYPROC notify);

// The procedure serving id, from the first table entry that lists it; null when none does.
QXPROC QxFindFunction(const QXDESC* desc, WORD id);
// The writable table entry of id, for a mixer that swaps a client's procedure; null when absent.
QXPROC* QxFunctionEntry(QXDESC* desc, WORD id);

// A table entry from a procedure of any of the types above.
template <class Proc>
QXPROC QxProc(Proc* proc) {
  return reinterpret_cast<QXPROC>(reinterpret_cast<void (*)()>(proc));
}

// Descriptor storage: the header, the id array, then the procedure array at pointer alignment.
// QxLayOutFunctionTable points the descriptor's arrays there and sets the count; the driver then
// fills lpFunctionIds[i] and lpFunctions[i]. The storage must be QxDescriptorSize(count) bytes.
constexpr std::size_t QxDescriptorSize(std::size_t count) {
  const std::size_t ids =
      (count * sizeof(WORD) + alignof(QXPROC) - 1) / alignof(QXPROC) * alignof(QXPROC);
  return sizeof(QXDESC) + ids + count * sizeof(QXPROC);
}
void QxLayOutFunctionTable(QXDESC* desc, WORD count);

// What a driver's enable entry writes into its descriptor.
struct QxDescriptorValues {
  DWORD hardwareId;
  WORD deviceClass;
  WORD version;
  const char* deviceName;
  const char* manufacturer;
  WORD deviceSize;  // the device record the device manager allocates
  WORD slots;       // entries in the function table
  const WORD* ids;  // the filled entries, `filled` of them; the rest get QX_FN_UNUSED and null
  const QXPROC* procedures;
  WORD filled;
};
inline constexpr WORD QX_FN_UNUSED = 0xFFFF;  // an id no caller asks for
// Fills the head, lays out the table and fills it. The storage must be QxDescriptorSize(slots).
void QxFillDescriptor(QXDESC* desc, const QxDescriptorValues& values, WORD unit);
// Fills the head of the device record an open entry was handed: its sizes (the whole record is
// `recordSize` bytes), its descriptor and its notify procedure. The opened flag is the caller's.
void QxFillDeviceRecord(QXDEVICE* device, QXDESC* desc, WORD recordSize, QXNOTIFYPROC notify);

// Typed calls by function id: QX_ERROR_NOTSUPPORTED when the descriptor does not list the id
// (QxSetNotifyProc: null). The descriptor is the one whose table serves the call.
WORD QxOpen(QXDESC* desc, QXDEVICE* dev, QXNOTIFYPROC notify);
WORD QxClose(const QXDESC* desc, QXDEVICE* dev);
WORD QxEscape(const QXDESC* desc, QXDEVICE* dev, WORD code, void* in, void* out);
WORD QxSelectDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client);
WORD QxUnselectDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client);
WORD QxActivateDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client);
WORD QxDeactivateDevice(const QXDESC* desc, QXDEVICE* mixer, QXDEVICE* client);
WORD QxSetVideoRect(const QXDESC* desc, QXDEVICE* dev, QXVIDEORECT* rect);
WORD QxTune(const QXDESC* desc, QXDEVICE* dev, QXSTATION* station);
WORD QxScanFirst(const QXDESC* desc, QXDEVICE* dev, void* record);
// The file enumerator and the telephone drivers scan a directory.
WORD QxScanFirst(const QXDESC* desc, QXDEVICE* dev, const char* path, void* record);
WORD QxScanNext(const QXDESC* desc, QXDEVICE* dev, void* record);
WORD QxVolInfo(const QXDESC* desc, QXDEVICE* dev, QXVOLINFO* info);
WORD QxPlay(const QXDESC* desc, QXDEVICE* dev, QXTRCKLST* list);
WORD QxShow(const QXDESC* desc, QXDEVICE* dev, QXTRACK* track);
WORD QxMakeCall(const QXDESC* desc, QXDEVICE* dev, QXCALL* call);
WORD QxAnswerCall(const QXDESC* desc, QXDEVICE* dev);
WORD QxCancelCall(const QXDESC* desc, QXDEVICE* dev);
WORD QxTamAnswerCall(const QXDESC* desc, QXDEVICE* dev);
WORD QxQueryVideoParms(const QXDESC* desc, QXDEVICE* dev, QXVIDEOPARMS* parms);
WORD QxRecord(const QXDESC* desc, QXDEVICE* dev, const char* file);
// The teletext driver's record.
WORD QxRecord(const QXDESC* desc, DWORD flags, WORD word, DWORD value);
WORD QxMakeTrack(const QXDESC* desc, QXDEVICE* dev, const char* file, QXTRACK* track);
WORD QxSelectPage(const QXDESC* desc, DWORD flags, WORD page, DWORD value);
WORD QxSetAttributes(const QXDESC* desc, DWORD flags, WORD word, DWORD value);
QXNOTIFYPROC QxSetNotifyProc(const QXDESC* desc, QXNOTIFYPROC notify);
