// QXVCD.DRV: the video window's paint and size messages as the board needs them: the picture
// updated, or the overlay's key colour painted, and the picture scaled to the window.
#include <cstdio>

#include "drivers/vcd/qxvcd/mci_layer.h"
#include "platform/gdi/gdi.h"
#include "platform/vfw/vfw.h"

namespace {

// Answers the video window's paint and size messages for the current track, choosing the method by
// the board id in Vcd().hardwareId. Painting either fills the area with the overlay's key colour
// or has the device redraw its picture into the window's DC. Sizing gives the client area to the
// device as destination, or moves the window where the board or the size calls for that. Both fail
// when no track is selected. A static flag keeps the size messages raised by the driver's own
// moves from being handled again.
constexpr DWORD kItemKeyColour = 0x4025;  // 0x00RRGGBB
constexpr DWORD kItemKeyBrush = 0x4105;   // a brush of the key colour
constexpr int kLargestWindow = 4000;

// Centres the window on the screen at the size.
void Centre(HWND window, int width, int height) {
  // A window larger than the screen gets a negative origin and overhangs both sides equally: 4000
  // on a 1024 wide screen starts at -1488.
  POINT origin{static_cast<int16_t>((GetSystemMetrics(SM_CXSCREEN) - width) / 2),
               static_cast<int16_t>((GetSystemMetrics(SM_CYSCREEN) - height) / 2)};
  // MoveWindow takes a child's position in its parent's client coordinates, so the screen position
  // is converted first.
  if (const HWND parent = GetParent(window)) ScreenToClient(parent, &origin);
  MoveWindow(window, origin.x, origin.y, width, height, TRUE);
}

// The window's own moves come back as size messages: they are not scaled again.
bool& Resizing() {
  static bool resizing = false;
  return resizing;
}

}  // namespace

namespace qxvcd {

WORD MciPaint(QXVCDDEVICE* device, HDC dc, const PAINTSTRUCT& paint) {
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) {
    VcdTrace("MciPaint", "There is no track selected.");
    return QX_ERROR_FAILED;
  }
  if (track->nVideoType == 0 || track->nVideoType == VEXA_ORV_VIDEOTYPE_AVI_FILE) return QX_OK;
  // The fill starts at the client corner, not at the paint rectangle's own: damage from (100,50)
  // to (300,200) fills (0,0) to (300,200).
  const RECT area{0, 0, paint.rcPaint.right, paint.rcPaint.bottom};
  MCIERROR error = 0;
  switch (Vcd().hardwareId) {
    case VCD_BOARD_VIEW: {
      const DWORD key = Status(device, kItemKeyColour, &error);
      if (error != 0) {
        TraceError("MciPaint", "Could not get key color.", error);
        return QX_ERROR_FAILED;
      }
      // A COLORREF keeps red in its low byte, the reverse of the key's order, so the bytes are
      // taken apart: 0x00FF8000 becomes RGB(255, 128, 0).
      const HBRUSH brush = CreateSolidBrush(RGB((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF));
      if (!brush) {
        VcdTrace("MciPaint", "Could not create key color brush");
        return QX_ERROR_FAILED;
      }
      FillRect(dc, &area, brush);
      DeleteObject(brush);
      return QX_OK;
    }
    case VCD_BOARD_KITE: {
      const DWORD brush = Status(device, kItemKeyBrush, &error);
      if (error != 0) {
        TraceError("MciPaint", "Could not get key color brush", error);
        return QX_ERROR_FAILED;
      }
      // The low word of the answer is the brush handle. It was not created here, so it is not
      // deleted here.
      FillRect(dc, &area, HBRUSH(static_cast<int>(LOWORD(brush))));
      return QX_OK;
    }
    case VCD_BOARD_3D: case VCD_BOARD_3D_B: case VCD_BOARD_PLAYER: case VCD_BOARD_ALDER: case VCD_BOARD_BIRCH: {
      // MCI_WAIT holds the call until the device has drawn, while the caller's DC is still valid.
      MCI_DGV_UPDATE_PARMS update{0, paint.rcPaint, dc, 0};
      error = Command(device, MCI_UPDATE, MCI_DGV_UPDATE_HDC | MCI_DGV_UPDATE_PAINT | MCI_WAIT, &update);
      if (error != 0) {
        TraceError("MciPaint", "Could not update paint...", error);
        return QX_ERROR_FAILED;
      }
      return QX_OK;
    }
    default:
      VcdTrace("MciPaint", "Unsupported functionality.");
      return QX_ERROR_FAILED;
  }
}

WORD MciSizeUpdate(QXVCDDEVICE* device, HWND window) {
  const QXVIDEOTRACK* track = CurrentTrack();
  if (track == nullptr) {
    VcdTrace("MciSizeUpdate", "There is no track selected.");
    return QX_ERROR_FAILED;
  }
  if (!KnownBoard()) {
    VcdTrace("MciSizeUpdate", "Unsupported functionality.");
    return QX_ERROR_FAILED;
  }
  if (Resizing()) return QX_OK;
  // MoveWindow sends its size message before it returns, so the nested call meets this flag. Each
  // return below has to clear it, or later size messages would be ignored.
  Resizing() = true;
  RECT client{};
  GetClientRect(window, &client);
  const bool tooLarge = client.right > kLargestWindow || client.bottom > kLargestWindow;
  const DWORD id = Vcd().hardwareId;
  WORD result = QX_OK;
  // These two boards get no destination rectangle; their window is only held to the largest size.
  if (id == VCD_BOARD_ALDER || id == VCD_BOARD_BIRCH) {
    if (tooLarge) Centre(window, kLargestWindow, kLargestWindow);
  } else if (tooLarge && track->nVideoType == VEXA_ORV_VIDEOTYPE_AVI_FILE) {
    Centre(window, kLargestWindow, kLargestWindow);
    RECT placed{};
    GetWindowRect(window, &placed);
    char text[96];
    std::snprintf(text, sizeof text, "Window dimension was changed: x=%d y=%d w=%d h=%d", placed.left, placed.top,
                  kLargestWindow, kLargestWindow);
    VcdTrace("MciSizeUpdate", text);
    Resizing() = false;
    return QX_OK;
  } else {
    MCI_DGV_RECT_PARMS put{0, RECT{0, 0, client.right, client.bottom}};
    const MCIERROR error = Command(device, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, &put);
    if (error == MCIERR_UNSUPPORTED_FUNCTION) {
      // A board that cannot scale shows the picture at its own size in the screen's middle.
      MCI_DGV_RECT_PARMS where{};
      const MCIERROR whereError = Command(device, MCI_WHERE, MCI_DGV_WHERE_DESTINATION, &where);
      if (whereError != 0) {
        TraceError("MciSizeUpdate", "Could not get destination.", whereError);
      } else {
        // The rectangle's right and bottom serve as width and height here. If the query fails, the
        // window stays where it is and the result remains QX_OK.
        Centre(window, where.rc.right, where.rc.bottom);
      }
    } else if (error != 0) {
      TraceError("MciSizeUpdate", "Could not set destination.", error);
      result = QX_ERROR_FAILED;
    }
  }
  if (result == QX_OK) UpdateWindow(window);
  Resizing() = false;
  return result;
}

}  // namespace qxvcd
