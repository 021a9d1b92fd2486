// The overlay device behind the TV window: its open with key colour, inputs, tuner standard and
// source cropping; video on and off, the board lock, painting and the destination size.
#include <cstdio>

#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/tv/qxtv/tv_commands.h"
#include "drivers/tv/qxtv/tv_state.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "support/qxlog/qxlog.h"

namespace qxtv {

using orv::drvcheck::Format;

namespace {

// Laid out as GDI's colour value with a palette index in the top byte: 0xF7 is index 247, and the
// low three bytes give red 255, green 0, blue 255.
constexpr DWORD kDefaultKeyColor = 0xF7FF00FF;  // magenta, palette index 247
// The one PutDestination error that mciUpdateSize answers by taking the device's allowed
// rectangle; any other nonzero error makes it return false.
constexpr DWORD kOutOfRange = 282;
constexpr WORD kStandardPal = 1;
constexpr WORD kStandardSecam = 2;
constexpr WORD kStandardNtsc = 3;

// The last two values are extents, not a right and bottom edge: {32, 24, 704, 528} ends at column
// 736 and row 552, which leaves equal margins in a 768 x 576 picture.
struct Crop {
  int left, top, width, height;
};

// The source rectangle for the TV-out setting and the tuner's standard.
Crop SourceCrop(WORD tvOut, WORD tvScan, WORD standard) {
  // A standard of 0 or above 3 leaves both flags false. The choices below test ntsc, so such a
  // value gets a crop from the larger, non-NTSC picture.
  const bool pal = standard == kStandardPal || standard == kStandardSecam;
  const bool ntsc = standard == kStandardNtsc;
  switch (tvOut) {
    case 1:
      if (tvScan == 1) return ntsc ? Crop{0, 0, 640, 480} : Crop{0, 0, 768, 576};
      if (pal) return {64, 0, 704, 480};
      return ntsc ? Crop{48, 0, 592, 444} : Crop{64, 0, 704, 528};
    case 2: return ntsc ? Crop{24, 0, 592, 480} : Crop{32, 0, 704, 480};
    case 4: return ntsc ? Crop{0, 0, 640, 480} : Crop{0, 0, 768, 576};
    default:
      if (!pal && !ntsc) {
        Trace("mciOpen", Format("Unknown video standard (%d) discovered. Using PAL as default setting.", standard));
      }
      return ntsc ? Crop{24, 18, 592, 444} : Crop{32, 24, 704, 528};
  }
}

const char* StandardName(WORD standard) {
  switch (standard) {
    case kStandardPal: return "PAL";
    case kStandardSecam: return "SECAM";
    case kStandardNtsc: return "NTSC";
    default: return "unknown";
  }
}

// Clears the client's open mark but leaves tv.deviceId set, so a later mciClose still sends the
// close for the half-opened device.
WORD OpenFailed(QXDEVICE* device, const std::string& trace) {
  Trace("mciOpen", trace);
  device->bOpened = 0;
  return QX_ERROR_FAILED;
}

// Screen size is checked first, since it is the one cause that can be measured here. Otherwise the
// text lists possible causes, and the colour depth hint is left out for the shared board.
void ReportOpenFailure() {
  TvState& tv = State();
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  std::string text;
  if (cx > 1024 || cy > 768) {
    text = Format("You are currently running a resolution\nof %d x %d pixels.\nThe maximum possible resolution for\n"
                  "TV is 1024 x 768 pixels.\nPlease switch to another resolution and try again.\n",
                  cx, cy);
  } else if (tv.hardware == kBoardShared) {
    text = Format("The tv device is either not properly installed\nin the Orvanta-Manager configuration\nor you "
                  "try to run more then one tv application at\nthe same time.\nCheck also that the \"%s\" entry "
                  "in the\n[mci] section of SYSTEM.INI is present.",
                  "Overlay");
  } else {
    text = Format("The tv device is either not properly installed\nin the Orvanta-Manager configuration,\nyou are "
                  "using a resolution less then 32768 colors,\nor you try to run more then one tv application "
                  "at\nthe same time.\nCheck also that the \"%s\" entry in the\n[mci] section of SYSTEM.INI is "
                  "present.",
                  "Overlay");
  }
  ReportFailure(text);
}

}  // namespace

// Key colour, unfreeze and display setup failures are traced and the open goes on; a failure to
// set the window, input, tuner standard or source crop ends it through OpenFailed.
WORD mciOpen(QXDEVICE* device, HWND window) {
  TvState& tv = State();
  WORD id = 0;
  if (cmd::Open(tv.talk, &id) != 0) {
    ReportOpenFailure();
    return QX_ERROR_FAILED;
  }
  // A nonzero deviceId is what makes mciClose, the video switches and mciUpdateSize act, so it is
  // stored as soon as the device answers.
  tv.deviceId = id;
  device->wDeviceID = id;
  device->bOpened = 1;
  if (cmd::Unfreeze() != 0) Trace("mciUnfreeze", "Could not freeze the device.");

  tv.keyColor = ReadConfigDword("\\hardware\\devices\\tv\\keycolor", kDefaultKeyColor);
  const BYTE red = static_cast<BYTE>(tv.keyColor);
  const BYTE green = static_cast<BYTE>(tv.keyColor >> 8);
  const BYTE blue = static_cast<BYTE>(tv.keyColor >> 16);
  const WORD index = static_cast<WORD>(tv.keyColor >> 24);
  // At 8 bits per pixel or less the key is matched by palette index, so the top byte is used;
  // deeper modes use the three colour bytes.
  if (GetScreenBitsPerPixel() <= 8) {
    if (cmd::SetKeyIndex(index) != 0) Trace("mciOpen", Format("Could not set keycolor pallette index %d.", index));
  } else if (cmd::SetKeyRgb(red, green, blue) != 0) {
    Trace("mciOpen", Format("Could not set keycolor to RGB(%d,%d,%d).", red, green, blue));
  }

  if (cmd::InitDisplay() != 0) Trace("mciOpen", "Could not initialize tv window display.");
  if (cmd::SetOutputWindow(window) != 0) {
    return OpenFailed(device, Format("Could not set output window. (0x%04X)", window.value()));
  }
  if (cmd::SetInputType(kInputTuner) != 0) {
    return OpenFailed(device, Format("Could not set tv input type to %ld", static_cast<long>(kInputTuner)));
  }
  // DEVTUNE compares a station's input with this and skips the switch when they match, so it must
  // name the input the device really has.
  tv.lastInput = kInputTuner;

  DWORD answer = 0;
  // Both a successful query and an answer of exactly 1 are needed. Without a tuner tv.standard
  // keeps its earlier value, which is 0 after InitChannelTable, and that value is still sent
  // below.
  tv.tuner = cmd::HasTuner(&answer) == 0 && answer == 1;
  if (tv.tuner) {
    DWORD standard = 0;
    if (cmd::GetTunerStandard(&standard) != 0) {
      Trace("DeviceHasTuner", "Could not get tuner standard.");
      standard = 0;
    }
    tv.standard = static_cast<WORD>(standard);
  }
  if (cmd::SetTunerStandard(tv.standard) != 0) {
    return OpenFailed(device, Format("Could not set tuner standard to %s (%d).", StandardName(tv.standard),
                                     tv.standard));
  }

  // Read after the standard is settled, because the crop depends on it; missing TV-out entries
  // count as 0 and lead to the default crop.
  const Crop crop = SourceCrop(ReadConfigWord("\\hardware\\devices\\common\\tvout", 0),
                               ReadConfigWord("\\hardware\\devices\\common\\tvscan", 0), tv.standard);
  if (const DWORD error = cmd::PutSource(crop.left, crop.top, crop.width, crop.height); error != 0) {
    LOG_ERROR(device->lpDesc != nullptr ? device->lpDesc->wDevClass : kDevClassTv, cmd::ErrorText(error).c_str());
    return OpenFailed(device, "Could not set video source.");
  }
  return QX_OK;
}

WORD mciClose() {
  TvState& tv = State();
  if (tv.deviceId == 0) return QX_OK;  // never opened, or closed already
  const DWORD error = cmd::Close();
  // Cleared before the error is looked at, so after a failed close a second call returns QX_OK
  // without sending another.
  tv.deviceId = 0;
  if (error != 0) {
    Trace("mciClose", "Could not close the device.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD mciSetVideoOn() {
  // With no open device there is nothing to switch, and the request counts as done.
  if (State().deviceId == 0) return QX_OK;
  if (cmd::SetVideo(true) != 0) {
    Trace("mciSetVideoOn", "Could not start tv output.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

WORD mciSetVideoOff() {
  if (State().deviceId == 0) return QX_OK;
  if (cmd::SetVideo(false) != 0) {
    Trace("mciSetVideoOff", "Could not stop tv output.");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

// DEVSAVESTATUS calls this with false when it gives the board up, DEVRESTORESTATUS with true when
// it returns. A failed board command returns before the teletext chip is touched; with no open
// device the chip step still runs.
WORD mciLockHardware(bool lock) {
  TvState& tv = State();
  if (tv.hardware != kBoardShared) return QX_OK;
  // The board is locked through the open device only.
  if (tv.deviceId != 0 && cmd::LockBoard(lock) != 0) {
    Trace("mciLockHardware", lock ? "Could not lock hardware." : "Could not release hardware.");
    return QX_ERROR_FAILED;
  }
  if (ChipLoaded()) {
    if (lock) {
      ChipInit("mciLockHardware");
    } else {
      ChipClose();
    }
  }
  return QX_OK;
}

void mciPaint(HDC dc, const RECT& area) {
  TvState& tv = State();
  // The flag swallows a single paint: it is reset here, so the next one draws again.
  if (tv.paintSuspended) {
    tv.paintSuspended = false;
    return;
  }
  // Without a board the demo library draws the whole client area for the last tuned frequency.
  // GetClientRect puts left and top at 0, so right and bottom serve as width and height.
  if (!tv.board) {
    if (tv.demoPaint != nullptr && tv.window) {
      RECT client{};
      GetClientRect(tv.window, &client);
      tv.demoPaint(dc, static_cast<WORD>(client.right), static_cast<WORD>(client.bottom),
                   tv.lastStation.station.dFrequency);
    }
    return;
  }
  // Other boards repaint through the device itself; the shared board needs its key colour filled
  // in by the code below.
  if (tv.hardware != kBoardShared) {
    cmd::Update(dc, area);
    return;
  }
  DWORD index = 0;
  if (cmd::GetKeyIndex(&index) != 0) {
    index = 8;
    Trace("mciPaint", Format("Could not get key index. wKeyIndex_global is set to %d.", static_cast<int>(index)));
  }
  tv.keyIndex = static_cast<WORD>(index);
  DWORD rgb = 0;
  if (cmd::GetKeyColor(&rgb) != 0) {
    rgb = RGB(255, 0, 255);
    Trace("mciPaint", Format("Could not get key color. Setting to RGB(%d, %d, %d)", 255, 0, 255));
  }
  // Rebuilds the layout mciOpen reads: index 247 with RGB(255, 0, 255) gives 0xF7FF00FF.
  tv.keyColor = (rgb & 0x00FFFFFF) | (static_cast<DWORD>(tv.keyIndex & 0xFF) << 24);
  // The file is written on the first paint and after a colour change, not on each paint. A failed
  // write leaves the record untouched, so the next paint tries again.
  if (!tv.keyColorWritten || tv.writtenKeyColor != tv.keyColor) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(tv.keyColor));
    if (WritePrivateProfileString("Misc", "TVKeyColor", text, "ORVCFG.INI")) {
      tv.keyColorWritten = true;
      tv.writtenKeyColor = tv.keyColor;
    } else {
      Trace("mciPaint", "Could not write keycolor to registry.");
    }
  }
  // The top byte is masked off because GDI reads a nonzero one as a different kind of colour
  // reference.
  const HBRUSH brush = CreateSolidBrush(rgb & 0x00FFFFFF);
  const HGDIOBJ previous = SelectObject(dc, brush);
  PatBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
  // The old brush goes back first, since a brush must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, previous);
  DeleteObject(brush);
}

bool mciUpdateSize(WINDOWPOS* position) {
  TvState& tv = State();
  if (!tv.board || position == nullptr || tv.deviceId == 0) return true;
  // Either flag alone is enough to skip the update, as is an empty size; the device keeps its
  // present destination.
  if ((position->flags & (SWP_NOSIZE | SWP_NOMOVE)) != 0 || position->cx == 0 || position->cy == 0) return true;
  DWORD canStretch = 0;
  if (cmd::CanStretch(&canStretch) == 0 && canStretch == 1) cmd::EnableStretch();
  const DWORD error = cmd::PutDestination(position->cx, position->cy);
  if (error == 0) return true;
  if (error != kOutOfRange) {
    Trace("mciUpdateSize", "Could not put destination. The application is aborted.");
    return false;
  }
  RECT allowed{};
  if (cmd::GetAllowedDestination(&allowed) != 0) {
    Trace("mciUpdateSize", "Could not get allowed destination rect. The application is aborted.");
    return false;
  }
  const int width = allowed.right - allowed.left;
  const int height = allowed.bottom - allowed.top;
  position->cx = static_cast<std::int16_t>(width);
  position->cy = static_cast<std::int16_t>(height);
  // The size the device allows replaces the requested one and is centred on the screen: 640 x 480
  // on 1024 x 768 gives x = 192 and y = 144.
  position->x = static_cast<std::int16_t>((GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  position->y = static_cast<std::int16_t>((GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  // The RECT holds x, y, width and height here, not right and bottom edges.
  if (width > 100) tv.centred = RECT{position->x, position->y, position->cx, position->cy};
  return true;
}

}  // namespace qxtv
