// Helpers every driver library links in: a field scanner for configuration lines, parameter and
// state checks that report failures as trace lines, dumps of the driver records, and names of
// the interface's codes for traces. They trace only while the library's talk flag is set.
//
// The library is static with hidden symbols, so each driver holds its own talk flag and tag.
#pragma once

#include "devmgr/qxdrv.h"
#include "platform/kernel/wintypes.h"

// The video CD driver's play status, as its dump reads it.
struct QXMPEGSTATUS {
  QXDEVICE* lpDevice;
  QXNOTIFYPROC lpNtyProc;
  QXTRCKLST* lpTrackList;
  short nActualTrack;  // index into the track list, negative for none
  DWORD dwCurrentFrame;
  HWND hWinParent;
  WORD wCurrVideoType;
};

// A small scanf over blank-separated fields; commas in the input become blanks, in place.
// Conversions: %c (char*), %d (short*), %ld (LONG*), %f (double*), %s (char*); any other letter
// takes its pointer and stores nothing. A width on %s ("%15s") copies at most that many
// characters and terminates; without one nothing is terminated and the copy runs to the next
// blank. Only %s takes a width: in "%3d" the 3 is the (unknown) letter. Answers the number of
// fields stored.
WORD ScanString(char* input, const char* format, ...);

int GetScreenBitsPerPixel();

BOOL Check_ParameterNotNull(const void* parameter);
BOOL Check_DeviceOpen(const QXDEVICE* device);

BOOL ShowDevice(const QXDEVICE* device);
BOOL ShowMPEGTrack(const QXVIDEOTRACK* track);
BOOL ShowVideoRect(HWND window, const QXVIDEORECT* rect);
BOOL Show_MPEG_StatusData(const QXMPEGSTATUS* status);

const char* GetHardwareName(DWORD hardware_id);
const char* GetVideoTypeName(WORD code);
const char* GetTunerTypeName(WORD code);
const char* GetInputTypeName(WORD code);
const char* GetOutputPortName(WORD code);
const char* GetErrorCodeName(WORD code);
const char* GetAudioTypeName(WORD code);
const char* GetAudioChannelName(WORD code);

// The file name and the extension (after the first dot of the last component) inside path:
// 0, or 2 when the path has no backslash (the extension may still be set) or is null.
WORD GetFileAndExtension(char* path, char** file, char** extension);
// The letter of the first CD-ROM drive: 1, or 0 when there is none or letter is null.
BOOL GetCDROMDriveLetter(char* letter);

namespace orv::drvcheck {

// Set by the driver's load routine; the tag names the library in every helper trace line.
void SetTrace(WORD talk, const char* tag);

}  // namespace orv::drvcheck
