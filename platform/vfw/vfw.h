// Video for Windows: AVI files and their streams (AVIFile), drawing DIBs (DrawDib), the MCI
// window class and the open dialog with a preview. Video is uncompressed DIB video of 1 to 32
// bits; there are no codecs, so any compressor other than the DIB one answers its error.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/wintypes.h"
#include "platform/mmsystem/mci.h"
#include "platform/mmsystem/mmio.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

// The version answered by VideoForWindowsVersion: 1.10 in the high word's bytes.
inline constexpr DWORD kVideoForWindowsVersion = 0x010A0000;
ORV_API DWORD WINAPI VideoForWindowsVersion();

// ---- AVIFile ----

inline constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
inline constexpr FOURCC streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');
inline constexpr FOURCC comptypeDIB = mmioFOURCC('D', 'I', 'B', ' ');

inline constexpr LONG AVIIF_KEYFRAME = 0x00000010;

using HRESULT = LONG;
using ULONG = std::uint32_t;
inline constexpr HRESULT AVIERR_OK = 0;
inline constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065);
inline constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066);
inline constexpr HRESULT AVIERR_MEMORY = static_cast<HRESULT>(0x80044067);
inline constexpr HRESULT AVIERR_BADPARAM = static_cast<HRESULT>(0x80044069);
inline constexpr HRESULT AVIERR_BADSIZE = static_cast<HRESULT>(0x8004406A);
inline constexpr HRESULT AVIERR_FILEREAD = static_cast<HRESULT>(0x8004406C);
inline constexpr HRESULT AVIERR_FILEWRITE = static_cast<HRESULT>(0x8004406D);
inline constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x8004406E);
inline constexpr HRESULT AVIERR_NOCOMPRESSOR = static_cast<HRESULT>(0x80044071);
inline constexpr HRESULT AVIERR_READONLY = static_cast<HRESULT>(0x80044072);
inline constexpr HRESULT AVIERR_NODATA = static_cast<HRESULT>(0x80044073);

inline constexpr DWORD AVIFILEINFO_HASINDEX = 0x00000010;
inline constexpr DWORD AVIFILECAPS_CANREAD = 0x00000001;
inline constexpr DWORD AVIFILECAPS_CANWRITE = 0x00000002;

struct AVIFILEINFO {
  DWORD dwMaxBytesPerSec;
  DWORD dwFlags;
  DWORD dwCaps;
  DWORD dwStreams;
  DWORD dwSuggestedBufferSize;
  DWORD dwWidth;
  DWORD dwHeight;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwLength;
  DWORD dwEditCount;
  char szFileType[64];
};

struct AVISTREAMINFO {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  char szName[64];
};

struct AVICOMPRESSOPTIONS {
  DWORD fccType;
  DWORD fccHandler;  // 0 or comptypeDIB: uncompressed
  DWORD dwKeyFrameEvery;
  DWORD dwQuality;
  DWORD dwBytesPerSecond;
  DWORD dwFlags;
  LPVOID lpFormat;
  DWORD cbFormat;
  LPVOID lpParms;
  DWORD cbParms;
  DWORD dwInterleaveEvery;
};

// Files, streams and frame readers are objects of the library, released by their calls.
struct AviFileObject;
struct AviStreamObject;
struct AviFrameReader;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;
using PGETFRAME = AviFrameReader*;

ORV_API void WINAPI AVIFileInit();
ORV_API void WINAPI AVIFileExit();
// mode: OF_READ, or OF_CREATE | OF_WRITE for a new file. The handler must be null.
ORV_API HRESULT WINAPI AVIFileOpen(PAVIFILE* file, LPCSTR name, UINT mode, const void* handler);
ORV_API ULONG WINAPI AVIFileAddRef(PAVIFILE file);
// The last release of a file being written writes it.
ORV_API ULONG WINAPI AVIFileRelease(PAVIFILE file);
ORV_API HRESULT WINAPI AVIFileInfo(PAVIFILE file, AVIFILEINFO* info, LONG size);
// The `index`th stream of type `type` (0: any type).
ORV_API HRESULT WINAPI AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index);
ORV_API HRESULT WINAPI AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO* info);

ORV_API HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source,
                                               const AVICOMPRESSOPTIONS* options, const void* handler);
ORV_API ULONG WINAPI AVIStreamAddRef(PAVISTREAM stream);
ORV_API ULONG WINAPI AVIStreamRelease(PAVISTREAM stream);
ORV_API HRESULT WINAPI AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFO* info, LONG size);
ORV_API HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG size);
ORV_API HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM stream, LONG position, void* format, LONG* size);
ORV_API HRESULT WINAPI AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bytes,
                                      DWORD flags, LONG* samples_written, LONG* bytes_written);
ORV_API LONG WINAPI AVIStreamStart(PAVISTREAM stream);
ORV_API LONG WINAPI AVIStreamLength(PAVISTREAM stream);
// Frame positions and times, by the stream's rate and scale.
ORV_API LONG WINAPI AVIStreamSampleToTime(PAVISTREAM stream, LONG sample);
ORV_API LONG WINAPI AVIStreamTimeToSample(PAVISTREAM stream, LONG milliseconds);

// A frame reader answers packed DIBs (header, colour table, bits) that stay valid until its next
// frame or its close. `wanted` must be null or ask for the stream's own format.
ORV_API PGETFRAME WINAPI AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted);
ORV_API LPVOID WINAPI AVIStreamGetFrame(PGETFRAME reader, LONG position);
ORV_API HRESULT WINAPI AVIStreamGetFrameClose(PGETFRAME reader);

// ---- DrawDib ----

using HDRAWDIB = HANDLE;

inline constexpr UINT DDF_UPDATE = 0x0002;
inline constexpr UINT DDF_SAME_HDC = 0x0004;
inline constexpr UINT DDF_SAME_DRAW = 0x0008;
inline constexpr UINT DDF_DONTDRAW = 0x0010;
inline constexpr UINT DDF_BACKGROUNDPAL = 0x0200;

ORV_API HDRAWDIB WINAPI DrawDibOpen();
ORV_API BOOL WINAPI DrawDibClose(HDRAWDIB drawdib);
ORV_API BOOL WINAPI DrawDibBegin(HDRAWDIB drawdib, HDC dc, int dest_width, int dest_height,
                                 const BITMAPINFOHEADER* format, int source_width, int source_height, UINT flags);
// A destination or source width of -1 takes the other's (or the whole DIB's) size. A null format
// draws with the format of the last begin.
ORV_API BOOL WINAPI DrawDibDraw(HDRAWDIB drawdib, HDC dc, int x, int y, int dest_width, int dest_height,
                                const BITMAPINFOHEADER* format, const void* bits, int source_x, int source_y,
                                int source_width, int source_height, UINT flags);
ORV_API BOOL WINAPI DrawDibEnd(HDRAWDIB drawdib);
ORV_API BOOL WINAPI DrawDibSetPalette(HDRAWDIB drawdib, HPALETTE palette);

// ---- The open dialog with a preview ----

// The file dialog; the chosen clip's first frame is shown beside the list when it is an AVI file.
ORV_API BOOL WINAPI GetOpenFileNamePreview(LPOPENFILENAME ofn);

// ---- The MCI window class ----

// Window styles of MCIWndCreate (with the window styles in its high word).
inline constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
inline constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
inline constexpr DWORD MCIWNDF_NOAUTOSIZEMOVIE = 0x0004;
inline constexpr DWORD MCIWNDF_NOMENU = 0x0008;
inline constexpr DWORD MCIWNDF_SHOWNAME = 0x0010;
inline constexpr DWORD MCIWNDF_SHOWPOS = 0x0020;
inline constexpr DWORD MCIWNDF_SHOWMODE = 0x0040;
inline constexpr DWORD MCIWNDF_SHOWALL = 0x0070;
inline constexpr DWORD MCIWNDF_NOTIFYMODE = 0x0100;
inline constexpr DWORD MCIWNDF_NOTIFYPOS = 0x0200;
inline constexpr DWORD MCIWNDF_NOTIFYSIZE = 0x0400;
inline constexpr DWORD MCIWNDF_NOTIFYERROR = 0x1000;
inline constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;
inline constexpr DWORD MCIWNDF_NOOPEN = 0x8000;

// The window's messages: the MCI commands by their own numbers (lParam: the position for MCI_SEEK),
// and its own. Each answers 0 or the MCI error of the command it sent.
inline constexpr UINT MCIWNDM_GETPOSITION = WM_USER + 102;
inline constexpr UINT MCIWNDM_GETLENGTH = WM_USER + 104;
inline constexpr UINT MCIWNDM_GETMODE = WM_USER + 106;
inline constexpr UINT MCIWNDM_SETZOOM = WM_USER + 108;
inline constexpr UINT MCIWNDM_GETZOOM = WM_USER + 109;
inline constexpr UINT MCIWNDM_SETTIMEFORMAT = WM_USER + 119;  // lParam: "frames" or "ms"
inline constexpr UINT MCIWNDM_GETTIMEFORMAT = WM_USER + 120;
inline constexpr UINT MCIWNDM_GETERROR = WM_USER + 128;  // wParam: size, lParam: the buffer
inline constexpr UINT MCIWNDM_SETSPEED = WM_USER + 129;  // 1000 is normal speed
inline constexpr UINT MCIWNDM_GETSPEED = WM_USER + 130;
inline constexpr UINT MCIWNDM_SETREPEAT = WM_USER + 131;
inline constexpr UINT MCIWNDM_GETREPEAT = WM_USER + 132;
inline constexpr UINT MCIWNDM_PLAYREVERSE = WM_USER + 133;
inline constexpr UINT MCIWNDM_OPEN = WM_USER + 153;  // lParam: the file name
inline constexpr UINT MCIWNDM_GETDEVICEID = WM_USER + 156;
// To the parent: wParam the MCI window, lParam the new mode (NOTIFYMODE) or nothing (NOTIFYSIZE).
inline constexpr UINT MCIWNDM_NOTIFYMODE = WM_USER + 200;
inline constexpr UINT MCIWNDM_NOTIFYSIZE = WM_USER + 202;

inline constexpr char MCIWND_WINDOW_CLASS[] = "MCIWndClass";

// A player window for `file` (none: opened later) as `parent`'s child or a popup; 0 on failure.
ORV_API HWND WINAPI MCIWndCreate(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file);

inline LONG MCIWndSend(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return static_cast<LONG>(SendMessage(window, message, wparam, lparam));
}
inline LONG MCIWndOpen(HWND w, LPCSTR file) { return MCIWndSend(w, MCIWNDM_OPEN, 0, reinterpret_cast<LPARAM>(file)); }
inline LONG MCIWndClose(HWND w) { return MCIWndSend(w, MCI_CLOSE); }
inline LONG MCIWndPlay(HWND w) { return MCIWndSend(w, MCI_PLAY); }
inline LONG MCIWndPlayReverse(HWND w) { return MCIWndSend(w, MCIWNDM_PLAYREVERSE); }
inline LONG MCIWndStop(HWND w) { return MCIWndSend(w, MCI_STOP); }
inline LONG MCIWndPause(HWND w) { return MCIWndSend(w, MCI_PAUSE); }
inline LONG MCIWndResume(HWND w) { return MCIWndSend(w, MCI_RESUME); }
inline LONG MCIWndSeek(HWND w, LONG position) { return MCIWndSend(w, MCI_SEEK, 0, position); }
inline LONG MCIWndHome(HWND w) { return MCIWndSeek(w, 0); }
inline LONG MCIWndGetPosition(HWND w) { return MCIWndSend(w, MCIWNDM_GETPOSITION); }
inline LONG MCIWndGetLength(HWND w) { return MCIWndSend(w, MCIWNDM_GETLENGTH); }
inline LONG MCIWndGetMode(HWND w) { return MCIWndSend(w, MCIWNDM_GETMODE); }
inline LONG MCIWndSetTimeFormat(HWND w, LPCSTR format) {
  return MCIWndSend(w, MCIWNDM_SETTIMEFORMAT, 0, reinterpret_cast<LPARAM>(format));
}
inline LONG MCIWndSetRepeat(HWND w, BOOL repeat) { return MCIWndSend(w, MCIWNDM_SETREPEAT, 0, repeat); }
inline BOOL MCIWndGetRepeat(HWND w) { return static_cast<BOOL>(MCIWndSend(w, MCIWNDM_GETREPEAT)); }
inline LONG MCIWndSetSpeed(HWND w, UINT speed) { return MCIWndSend(w, MCIWNDM_SETSPEED, 0, speed); }
inline LONG MCIWndGetSpeed(HWND w) { return MCIWndSend(w, MCIWNDM_GETSPEED); }
inline LONG MCIWndSetZoom(HWND w, UINT zoom) { return MCIWndSend(w, MCIWNDM_SETZOOM, 0, zoom); }
inline LONG MCIWndGetZoom(HWND w) { return MCIWndSend(w, MCIWNDM_GETZOOM); }
inline LONG MCIWndGetError(HWND w, LPSTR text, int size) {
  return MCIWndSend(w, MCIWNDM_GETERROR, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text));
}
inline MCIDEVICEID MCIWndGetDeviceID(HWND w) { return static_cast<MCIDEVICEID>(MCIWndSend(w, MCIWNDM_GETDEVICEID)); }
inline void MCIWndDestroy(HWND w) { SendMessage(w, WM_CLOSE, 0, 0); }

// ---- The "AVIVideo" MCI device ----

// The device type is registered with the session's MCI when the library loads
// (MCI_DEVTYPE_DIGITAL_VIDEO). It plays a file's first video stream into the window that
// MCI_WINDOW (or MCI_DGV_OPEN_PARENT) gives, on the session clock, in milliseconds or frames; it
// has no sound. Seeking: MCI_SEEK_TO_START, MCI_SEEK_TO_END or MCI_TO.
inline constexpr DWORD MCI_DGV_OPEN_PARENT = 0x00020000;

// MCI_WINDOW, MCI_PUT and MCI_WHERE of a digital video device.
inline constexpr DWORD MCI_DGV_WINDOW_HWND = 0x00010000;
inline constexpr DWORD MCI_DGV_WINDOW_STATE = 0x00040000;
inline constexpr DWORD MCI_DGV_RECT = 0x00010000;
inline constexpr DWORD MCI_DGV_PUT_SOURCE = 0x00020000;
inline constexpr DWORD MCI_DGV_PUT_DESTINATION = 0x00040000;
inline constexpr DWORD MCI_DGV_WHERE_SOURCE = 0x00020000;
inline constexpr DWORD MCI_DGV_WHERE_DESTINATION = 0x00040000;
inline constexpr DWORD MCI_DGV_PLAY_REVERSE = 0x00020000;
inline constexpr DWORD MCI_DGV_UPDATE_HDC = 0x00020000;
inline constexpr DWORD MCI_DGV_UPDATE_PAINT = 0x00040000;
inline constexpr DWORD MCI_DGV_STEP_REVERSE = 0x00010000;
inline constexpr DWORD MCI_DGV_STEP_FRAMES = 0x00020000;
inline constexpr DWORD MCI_DGV_STATUS_HWND = 0x00004001;
inline constexpr DWORD MCI_DGV_SET_SPEED = 0x00020000;

// The window and rectangle records are those of the overlay device (rectangles as left, top,
// width and height).
using MCI_DGV_WINDOW_PARMS = MCI_OVLY_WINDOW_PARMS;
using MCI_DGV_RECT_PARMS = MCI_OVLY_RECT_PARMS;
struct MCI_DGV_UPDATE_PARMS {
  DWORD dwCallback;
  RECT rc;
  HDC hDC;
  UINT wReserved0;
};
struct MCI_DGV_STEP_PARMS {
  DWORD dwCallback;
  DWORD dwFrames;
};
struct MCI_DGV_SET_PARMS {
  DWORD dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
  DWORD dwFileFormat;
  DWORD dwSpeed;  // 1000 is normal speed
};

namespace orv::vfw::testing {
// What VideoForWindowsVersion answers; 0 restores 1.10.
ORV_API void SetVideoForWindowsVersion(DWORD version);
}  // namespace orv::vfw::testing
