// Radio's RDS decoder: commands over the one-bit serial link of the card's auxiliary device,
// and the station name, radio text, clock and programme flags it answers.
#include <algorithm>
#include <cstring>

#include "drivers/radio/qxradio/radio.h"
#include "platform/kernel/clock.h"
#include "platform/mmsystem/mmsystem.h"

namespace qxradio {

namespace {

constexpr UINT kSerialStatus = 0x4408;
constexpr UINT kSerialWrite = 0x4409;
constexpr DWORD kBusy = 0x10;
constexpr DWORD kDataBit = 0x04;
constexpr BYTE kFrameStart = 0x08;
constexpr DWORD kLegacyTickMs = 55;

enum : BYTE { kStatus = 1, kName = 2, kText = 3, kClock = 5, kFlags = 7, kQuality = 9 };
enum : BYTE { kNameReady = 0x08, kTextReady = 0x10, kClockReady = 0x20, kFlagsReady = 0x40 };

// The letters of the RDS character table that Windows has at other codes.
struct Letter {
  BYTE rds;
  BYTE windows;
};
constexpr Letter kLetters[] = {
    {0x8D, 0xDF}, {0x91, 0xE4}, {0x97, 0xF6}, {0x99, 0xFC}, {0xD1, 0xC4}, {0xD7, 0xD6}, {0xD9, 0xDC},
};

BYTE WindowsLetter(BYTE rds) {
  for (const Letter& letter : kLetters) {
    if (letter.rds == rds) return letter.windows;
  }
  return rds;
}

// Results of Command.
enum : WORD { kSendFailed = 0, kAnswered = 1, kNoAnswer = 2 };

}  // namespace

BOOL Radio::WaitSerial() {
  const DWORD start = GetTickCount();
  for (;;) {
    if ((auxOutMessage(static_cast<UINT>(auxDevice), kSerialStatus, 0, 0) & kBusy) == 0) return TRUE;
    if (GetTickCount() - start >= kLegacyTickMs) return FALSE;
    orv::WaitForTicks(1);
  }
}

BOOL Radio::SendCommand(BYTE command) {
  for (int bit = 7; bit >= 0; --bit) {
    if (!WaitSerial()) return FALSE;
    DWORD value = ((command >> bit) & 1u) * 4u;
    if (bit == 7) value += kFrameStart;
    auxOutMessage(static_cast<UINT>(auxDevice), kSerialWrite, value, 0);
  }
  return TRUE;
}

BOOL Radio::DataReady() {
  if (!WaitSerial()) return FALSE;
  auxOutMessage(static_cast<UINT>(auxDevice), kSerialWrite, 0, 0);
  if (!WaitSerial()) return FALSE;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (auxOutMessage(static_cast<UINT>(auxDevice), kSerialStatus, 0, 0) & kDataBit) return TRUE;
  }
  return FALSE;
}

BOOL Radio::ReadByte(BYTE* value) {
  if (!WaitSerial()) return FALSE;
  BYTE byte = 0;
  for (int bit = 7; bit >= 0; --bit) {
    auxOutMessage(static_cast<UINT>(auxDevice), kSerialWrite, 0, 0);
    if (!WaitSerial()) return FALSE;
    if (auxOutMessage(static_cast<UINT>(auxDevice), kSerialStatus, 0, 0) & kDataBit) byte |= static_cast<BYTE>(1 << bit);
  }
  *value = byte;
  return TRUE;
}

WORD Radio::ReadBytes(WORD count) {
  count = std::min<WORD>(count, sizeof receive);
  for (WORD index = 0; index < count; ++index) {
    if (!ReadByte(&receive[index])) return index;
  }
  return count;
}

// Sends the command and reads its answer: kSendFailed, kAnswered (all of the answer is in the
// receive buffer), or kNoAnswer (not ready, or a read that failed: the buffer is not to be used).
BOOL Radio::Command(BYTE command, WORD answerBytes) {
  if (!SendCommand(command)) return kSendFailed;
  if (!DataReady()) return kNoAnswer;
  return ReadBytes(answerBytes) == answerBytes ? kAnswered : kNoAnswer;
}

void Radio::ReadClock() {
  // Group 4A's data: the day and the time of day; nothing in the driver passes it on.
}

void Radio::ParseRds(WORD* change) {
  const BOOL status = Command(kStatus, 1);
  if (status == kSendFailed) return;
  const BYTE ready = status == kAnswered ? receive[0] : 0;

  if (ready & kNameReady) {
    const BOOL answer = Command(kName, 8);
    if (answer == kSendFailed) return;
    if (answer == kAnswered) {
      std::memcpy(current.stationName, receive, 8);
      current.stationName[8] = '\0';
      std::memcpy(stationName, current.stationName, sizeof stationName);
      if (std::strcmp(current.stationName, reported.stationName) != 0) {
        *change |= kChangeName;
        std::memcpy(reported.stationName, current.stationName, sizeof reported.stationName);
      }
    }
  }

  if (Command(kQuality, 1) == kSendFailed) return;

  if (ready & kClockReady) {
    const BOOL answer = Command(kClock, 5);
    if (answer == kSendFailed) return;
    if (answer == kAnswered) ReadClock();
  }

  if (ready & kTextReady) {
    const BOOL answer = Command(kText, 65);
    if (answer == kSendFailed) return;
    if (answer == kAnswered) {
      // The length byte counts the characters behind it: never more than the text holds.
      const std::size_t length = std::min<std::size_t>(receive[0], 64);
      for (std::size_t index = 0; index < length; ++index) {
        current.radioText[index] = static_cast<char>(WindowsLetter(receive[1 + index]));
      }
      current.radioText[length] = '\0';
      std::memcpy(radioText, current.radioText, sizeof radioText);
      if (std::strcmp(current.radioText, reported.radioText) != 0) {
        *change |= kChangeText;
        std::memcpy(reported.radioText, current.radioText, sizeof reported.radioText);
      }
    }
  }

  if (ready & kFlagsReady) {
    if (Command(kFlags, 1) == kSendFailed) return;
  }
}

}  // namespace qxradio
