// The DSP card's telephone devices as its telephone software offers them through MCI: the line
// device "Mwavetpl" and the second device "Mwavetps". Requests other than MCI_OPEN take an
// MCI_DEVICE_PARMS block; items go in its third word times 0x10000.
#pragma once

#include "platform/mmsystem/mci.h"

namespace orv::mwave {

inline constexpr const char* kLineType = "Mwavetpl";
inline constexpr const char* kSecondType = "Mwavetps";

// The dial command: the block's value is the dial type times 0x10000, its item the number.
inline constexpr UINT MCI_PHONE_DIAL = MCI_USER_MESSAGES + 1;
inline constexpr DWORD MCI_PHONE_DIAL_FLAGS = 0x000A0002;
inline constexpr DWORD kDialTone = 2;
inline constexpr DWORD kDialPulse = 1;
// MCI_SET of an item.
inline constexpr DWORD MCI_PHONE_SET_ITEM = 0x00010000;
inline constexpr DWORD kItemShift = 0x10000;

inline constexpr DWORD kItemVolume = 2;
inline constexpr DWORD kItemMonitor = 4;
inline constexpr DWORD kItemAudioPath = 5;
inline constexpr DWORD kItemEventWindow = 9;
inline constexpr DWORD kItemLine = 0xC;      // 1 takes the line, 0 frees it
inline constexpr DWORD kItemHandset = 0xD;   // status: nonzero off-hook
inline constexpr DWORD kItemEcho = 0xE;
inline constexpr DWORD kItemGain = 0x20;
inline constexpr DWORD kAudioPathCall = 5;   // the call's sound on the wave output
inline constexpr DWORD kAudioPathIdle = 6;

// The registered message the devices post their events with: wParam the type, lParam the record.
inline constexpr const char* kEventMessage = "MM_MCIEVENT";

inline constexpr WORD PHONE_EVENT_HANDSET = 2;
inline constexpr WORD PHONE_EVENT_LINE = 4;
inline constexpr WORD PHONE_EVENT_RING = 6;
inline constexpr WORD PHONE_EVENT_CALL_TERMINATED = 7;
inline constexpr WORD PHONE_EVENT_CALL_PROGRESS = 8;

inline constexpr DWORD TERMINATION_NORMAL = 1;
inline constexpr DWORD TERMINATION_ABORTED = 3;
inline constexpr DWORD CALL_PROGRESS_DIAL_TONE = 1;
inline constexpr DWORD CALL_PROGRESS_ANSWER_TONE = 2;
inline constexpr DWORD CALL_PROGRESS_SLOW_BUSY = 3;
inline constexpr DWORD CALL_PROGRESS_FAST_BUSY = 4;
inline constexpr DWORD CALL_PROGRESS_REMOTE_RINGING = 5;
inline constexpr DWORD CALL_PROGRESS_UNIDENTIFIED_TONE = 6;
inline constexpr DWORD CALL_PROGRESS_QUIET = 7;
inline constexpr DWORD CALL_PROGRESS_BUSY = 8;

// What an event's lParam points to, valid while the message is handled.
struct MCI_PHONE_EVENT {
  WORD wEvent;
  WORD wDeviceID;
  DWORD dwParam;
};

}  // namespace orv::mwave
