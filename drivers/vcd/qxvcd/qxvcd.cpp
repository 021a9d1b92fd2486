// QXVCD.DRV: library start, enable, disable and query, the exports.
#include "drivers/vcd/qxvcd/qxvcd.h"

#include <cstdio>
#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"
#include "platform/kernel/version.h"

namespace {

// Keeps the driver's one shared state and carries it through load, enable and disable, and lists
// the library's exports. LibMain resets the state; QXENABLE then reads the board id from the
// configuration, loads AVWIN.DLL for the one board that uses it, fills the caller's descriptor
// with the driver's procedures and reads the seek settings. Only after all that is the driver
// marked enabled. QXDISABLE clears the mark, releases the library and empties the descriptor.
// Every step reaches the state through Vcd(), and VcdTrace stays silent while its talk value is 0.
constexpr char kIdKey[] = "\\hardware\\devices\\cd_video\\id";
constexpr char kSeekSkipKey[] = "\\hardware\\devices\\cd_video\\seekskip";
constexpr char kSeekPlayKey[] = "\\hardware\\devices\\cd_video\\seekplay";
constexpr char kMaker[] = "Orvanta Systems";
// Paired by index with the procedures array in QXENABLE: a function added or moved here needs the
// same place there.
constexpr WORD kFunctionIds[] = {QX_FN_OPEN,        QX_FN_CLOSE,         QX_FN_ESCAPE,          QX_FN_PLAY,
                                 QX_FN_SCANFIRST,   QX_FN_SCANNEXT,      QX_FN_SETVIDEORECT,    QX_FN_QUERYVIDEOPARMS,
                                 QX_FN_RECORD,      QX_FN_MAKETRACK};
constexpr WORD kFunctionCount = sizeof kFunctionIds / sizeof kFunctionIds[0];

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  VcdDriver& vcd = Vcd();
  // The whole state is replaced first, so the instance and the settings have to be stored after
  // this line.
  vcd = VcdDriver{};
  vcd.instance = instance;
  WORD talk = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk) == CONFIG_OK) vcd.talk = talk;
  const DWORD version = GetVersion();
  // GetVersion has the major version in its low byte. Swapping the two bytes lets versions be
  // compared as numbers: 0x0A03 becomes 0x030A for 3.10.
  vcd.windowsVersion = static_cast<WORD>(((version & 0xFF) << 8) | ((version >> 8) & 0xFF));
  // A nonzero return tells Windows that the library initialised; 0 would make the load fail.
  return 1;
}

const char* BoardName(DWORD id) {
  switch (id) {
    case VCD_BOARD_3D: return "ORVANTA_3D";
    case VCD_BOARD_VIEW: return "ORVANTA_VIEW";
    case VCD_BOARD_KITE: return "VEXA_VIDEO_KITE";
    case VCD_BOARD_PLAYER: return "MPEG_PLAYER";
    case VCD_BOARD_ALDER: return "ALDER_MPEG_PLAYER";
    case VCD_BOARD_BIRCH: return "BIRCH_MPEG_PLAYER";
    default: return "UNKNOWN";
  }
}

// QXENABLE refuses an id that is not listed here, so a new board has to be added before it can be
// enabled.
bool KnownBoard(DWORD id) {
  switch (id) {
    case VCD_BOARD_3D: case VCD_BOARD_3D_B: case VCD_BOARD_VIEW: case VCD_BOARD_KITE:
    case VCD_BOARD_PLAYER: case VCD_BOARD_ALDER: case VCD_BOARD_BIRCH:
      return true;
    default:
      return false;
  }
}

// Zeroes the descriptor's head as the driver answers for a board or name it does not serve.
void FillUnknown(QXDESC* desc) {
  // Clearing the whole structure also leaves the function count at 0 and the table pointers null.
  std::memset(desc, 0, sizeof(QXDESC));
  desc->nSize = sizeof(QXDESC);
  desc->wVersion = 256;
  lstrcpyn(desc->szDevName, "vexa UNKNOWN device driver", sizeof desc->szDevName);
  lstrcpyn(desc->szManufactur, kMaker, sizeof desc->szManufactur);
}

// A missing export is traced and comes back as null, and LoadAvwin still succeeds. Each entry in
// vcd.av can therefore be null after a load.
template <class Proc>
Proc Entry(HINSTANCE library, const char* name) {
  FARPROC proc = GetProcAddress(library, name);
  if (proc == nullptr) {
    char text[96];
    std::snprintf(text, sizeof text, "Could not get ProcAddress for %s()", name);
    VcdTrace("QXENABLE", text);
  }
  return reinterpret_cast<Proc>(proc);
}

void FreeAvwin() {
  VcdDriver& vcd = Vcd();
  // Values below 32 are LoadLibrary's error codes, not handles, so only a real module is freed.
  if (vcd.avwin.value() >= 32) FreeLibrary(vcd.avwin);
  vcd.avwin = HINSTANCE();
  // The entries point into the library just released, so they are cleared along with its handle.
  vcd.av = AvwinEntries{};
}

bool LoadAvwin() {
  VcdDriver& vcd = Vcd();
  const HINSTANCE library = LoadLibrary("AVWIN.DLL");
  if (library.value() < 32) {
    VcdTrace("QXENABLE", "Could not load AVWIN.DLL.");
    return false;
  }
  // The handle is stored only once it has proved valid; after a failed load vcd.avwin keeps its
  // former value.
  vcd.avwin = library;
  vcd.av.initialize = Entry<AVVOIDPROC>(library, "AV_Initialize");
  vcd.av.exit = Entry<AVVOIDPROC>(library, "AV_Exit");
  vcd.av.setBrightness = Entry<AVSETPROC>(library, "AV_SetBrightness");
  vcd.av.setContrast = Entry<AVSETPROC>(library, "AV_SetContrast");
  vcd.av.setSaturation = Entry<AVSETPROC>(library, "AV_SetSaturation");
  vcd.av.setHue = Entry<AVSETPROC>(library, "AV_SetHue");
  vcd.av.getColor = Entry<AVGETPROC>(library, "AV_GetColor");
  return true;
}

void ReadSeekSettings() {
  VcdDriver& vcd = Vcd();
  char text[128];
  WORD skip = 0;
  if (CONFIGREADITEM(kSeekSkipKey, CONFIG_WORD, &skip, sizeof skip) == CONFIG_OK) {
    // Values from 1000 up are divided by three and smaller ones are taken as they are: 1500 gives
    // 500, while 999 stays 999.
    vcd.seekFrames = skip >= 1000 ? static_cast<WORD>(skip / 3) : skip;
  } else {
    vcd.seekFrames = 300;
    std::snprintf(text, sizeof text, "Could not read %s. wSeekFrames is set to %d.", kSeekSkipKey, vcd.seekFrames);
    VcdTrace("QXENABLE", text);
  }
  WORD tenths = 0;
  if (CONFIGREADITEM(kSeekPlayKey, CONFIG_WORD, &tenths, sizeof tenths) == CONFIG_OK) {
    const DWORD msec = DWORD{tenths} * 100;
    // The product is formed in 32 bits and capped to fit the WORD: 655 tenths give 65500 ms, but
    // 700 would give 70000 and become 65535.
    vcd.seekPlayMsec = static_cast<WORD>(msec > 0xFFFF ? 0xFFFF : msec);
  } else {
    vcd.seekPlayMsec = 50;
    std::snprintf(text, sizeof text, "Could not read %s. wSeekPlay_msec is set to %d.", kSeekPlayKey, vcd.seekPlayMsec);
    VcdTrace("QXENABLE", text);
  }
}

}  // namespace

VcdDriver& Vcd() {
  // Built on the first call, so the state exists whichever function asks for it first.
  static VcdDriver driver;
  return driver;
}

void VcdTrace(const char* function, const char* text) {
  if (Vcd().talk == 0) return;
  char line[320];
  // Text that does not fit the buffer is cut off, still terminated.
  std::snprintf(line, sizeof line, "Video CD: %s: %s\n", function, text);
  OutputDebugString(line);
}

WORD QXENABLE(const char* name, WORD unit, QXDESC* desc) {
  const bool video = name != nullptr && std::strcmp(name, "video") == 0;
  // A null descriptor asks for the size to allocate, so the result is a byte count and not an
  // error code. For "video" it allows for kFunctionCount functions. This is answered before the
  // enabled test and changes no state.
  if (desc == nullptr) return static_cast<WORD>(video ? QxDescriptorSize(kFunctionCount) : sizeof(QXDESC));
  VcdDriver& vcd = Vcd();
  // A repeated enable succeeds without touching the descriptor or reading the configuration again.
  if (vcd.enabled) {
    VcdTrace("QXENABLE", "The device is already enabled.");
    return QX_OK;
  }
  DWORD id = 0;
  if (CONFIGREADITEM(kIdKey, CONFIG_DWORD, &id, sizeof id) != CONFIG_OK) {
    // A failed read does not end the call: the id is set to 0 and goes through the board check
    // below.
    id = 0;
    char text[96];
    std::snprintf(text, sizeof text, "Could not read device id from %s.", kIdKey);
    VcdTrace("QXENABLE", text);
  }
  // Only "video" is served: another name gets the unknown descriptor whatever board is fitted.
  if (!video || !KnownBoard(id)) {
    char text[96];
    std::snprintf(text, sizeof text, "Unknown device ID (0x%08lX, %s)", static_cast<unsigned long>(id), BoardName(id));
    VcdTrace("QXENABLE", text);
    vcd.hardwareId = 0;
    FillUnknown(desc);
    desc->wUnit = 0;
    return QX_ERROR_FAILED;
  }
  // The load comes before the board id is stored and the descriptor filled, so a failure leaves
  // both as they were and the driver not enabled.
  if (id == VCD_BOARD_KITE && !LoadAvwin()) return QX_ERROR_FAILED;
  vcd.hardwareId = id;
  // Same order as kFunctionIds, since one index joins an id to its procedure.
  const QXPROC procedures[] = {QxProc(&DEVOPEN),      QxProc(&DEVCLOSE),          QxProc(&DEVESCAPE),
                               QxProc(&DEVPLAY),      QxProc(&DEVSCANFIRST),      QxProc(&DEVSCANNEXT),
                               QxProc(&DEVSETVIDEORECT), QxProc(&DEVQUERYVIDEOPARMS), QxProc(&DEVRECORD),
                               QxProc(&DEVMAKETRACK)};
  QxFillDescriptor(desc,
                   {id, QXDEV_CD_VIDEO, 256, "vexa MPEG device driver", kMaker, sizeof(QXVCDDEVICE),
                    kFunctionCount, kFunctionIds, procedures, kFunctionCount},
                   unit);
  desc->nExtraSize = 0;
  ReadSeekSettings();
  // Set last, so an enable that failed on the way can be tried again.
  vcd.enabled = true;
  return QX_OK;
}

WORD QXDISABLE(QXDESC* desc) {
  VcdDriver& vcd = Vcd();
  if (!vcd.enabled) {
    VcdTrace("QXDISABLE", "The device is already disabled.");
    return QX_OK;
  }
  // Cleared before the descriptor is looked at: even a call that ends in QX_ERROR_ILLEGALPARAM
  // leaves the driver disabled.
  vcd.enabled = false;
  // The vendor library goes with the enable, whatever descriptor the caller hands back.
  if (vcd.hardwareId == VCD_BOARD_KITE) FreeAvwin();
  if (desc == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (desc->wDevClass != QXDEV_CD_VIDEO) {
    VcdTrace("QXDISABLE", "Unsupported device.");
  } else if (desc->lpFunctionIds != nullptr && desc->lpFunctions != nullptr) {
    // The descriptor comes from the caller, so its count is also held to the number of functions
    // this driver fills in.
    for (WORD i = 0; i < desc->nFunctions && i < kFunctionCount; ++i) {
      desc->lpFunctionIds[i] = 0;
      desc->lpFunctions[i] = nullptr;
    }
  }
  // The count goes to 0 for a descriptor of another device class too, though its tables are left
  // alone.
  desc->nFunctions = 0;
  return QX_OK;
}

// Only the pointer is tested; the name is neither read nor written.
WORD QXQUERY(char* name, WORD) { return name == nullptr ? QX_ERROR_ILLEGALPARAM : QX_OK; }

// Programs can import by ordinal, so an existing number has to stay with its function and a new
// export takes an unused one.
ORV_LIBRARY(QXVCD, &LibMain, nullptr,
            ORV_EXPORT(1, "INCREMENTORHANDLINGPROC", &INCREMENTORHANDLINGPROC),
            ORV_EXPORT(2, "DEVPLAY", &DEVPLAY),
            ORV_EXPORT(3, "DEVRECORD", &DEVRECORD),
            ORV_EXPORT(4, "DEVOPEN", &DEVOPEN),
            ORV_EXPORT(6, "DEVSETVIDEORECT", &DEVSETVIDEORECT),
            ORV_EXPORT(7, "DEVCLOSE", &DEVCLOSE),
            ORV_EXPORT(8, "DEVSCANNEXT", &DEVSCANNEXT),
            ORV_EXPORT(9, "DEVSCANFIRST", &DEVSCANFIRST),
            ORV_EXPORT(10, "DEVQUERYVIDEOPARMS", &DEVQUERYVIDEOPARMS),
            ORV_EXPORT(11, "DEVMAKETRACK", &DEVMAKETRACK),
            ORV_EXPORT(12, "DEVESCAPE", &DEVESCAPE),
            ORV_EXPORT(100, "QXENABLE", &QXENABLE),
            ORV_EXPORT(101, "QXDISABLE", &QXDISABLE),
            ORV_EXPORT(102, "QXQUERY", &QXQUERY),
            ORV_EXPORT(110, "TIMERHANDLINGPROC", &TIMERHANDLINGPROC),
            ORV_EXPORT(111, "MAINWNDPROC", &MAINWNDPROC),
            ORV_EXPORT(112, "NOTIFYWNDPROC", &NOTIFYWNDPROC),
            ORV_EXPORT(200, "DEVSAVESTATUS", &DEVSAVESTATUS),
            ORV_EXPORT(201, "DEVRESTORESTATUS", &DEVRESTORESTATUS));
