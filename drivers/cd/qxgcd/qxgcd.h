// QXGCD's shared state: the generic CD driver (device key cd). It watches the CD-ROM drive through
// the DOS CD-ROM extensions, whose device requests it sends through the DPMI host's real-mode
// interrupt call, recognises the kind of disc in it and fills the volume record.
#pragma once

#include <string>

#include "devmgr/qxdrv.h"
#include "platform/kernel/wintypes.h"
#include "platform/user/wintypes_user.h"

namespace qxgcd {

// The conventional-memory blocks the extensions read and write.
struct DosBlock {
  DWORD handle = 0;  // selector low, segment high; 0 while not allocated
  BYTE* bytes = nullptr;
  WORD Segment() const { return HIWORD(handle); }
};

struct State {
  bool opened = false;
  WORD drive = 0;  // the first CD-ROM drive, 0 = A
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  QXSTATEEVENT event{};
  UINT timer = 0;
  bool timer_pending = false;
  bool copy_valid = false;
  QXVOLINFO copy{};
  WORD talk = 0;
  DosBlock header;   // 30 bytes
  DosBlock control;  // 30 bytes
  DosBlock sector;   // 2400 bytes
};

State& TheState();

// The door timer: every 2000 ms, a media change goes to the notify procedure.
void CALLBACK TIMERHANDLINGPROC(HWND, UINT, UINT, DWORD);

// Trace lines under "Generic CD", while the talk switch is on.
void Trace(const std::string& text);

// ---- the CD-ROM extensions (mscdex.cpp)
// The installation check: false when the extensions are not installed or report no drive;
// else the first CD-ROM drive.
bool CheckExtensions(WORD& drive);
// The version as major * 100 + minor (100 for an answer without one).
WORD ExtensionsVersion();

enum class DriveState { DoorOpen, NoDisc, Ready, Failed };

bool DeviceOpen();
bool DeviceClose();
// The status double word; false for a failed request.
bool DeviceStatus(DWORD& bits);
DriveState StatusTest();
bool VolumeSize(DWORD& sectors);
bool AudioDiscInfo(BYTE& lowest, BYTE& highest);
// The start as a Red Book double word and the control byte.
bool AudioTrackInfo(BYTE track, DWORD& start, BYTE& control);
bool Eject();
bool CloseTray();
// Sector 16, cooked, into the cleared sector buffer.
bool ReadVolumeDescriptor();
void PrimingRead();

// ---- the volume record (volume.cpp)
// Fills the record and the copy; the media state goes into the event record.
void QueryVolume(QXVOLINFO* info);

}  // namespace qxgcd
