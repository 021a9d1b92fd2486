// TLVRadio's RDS decoder: the raw blocks it buffers, read over the bus, and the groups they make:
// the station name from groups 0A and 0B, the radio text from group 2, the clock from group 4A.
#include <cstring>

#include "drivers/radio/qxradio/tlv_radio.h"

namespace qxradio {

namespace {

constexpr BYTE kDecoderStart = 0x23;
constexpr BYTE kEndMark = 0x08;
constexpr BYTE kSynchronised = 0x10;
constexpr BYTE kUncorrectable = 3;
constexpr BYTE kVersionB = 0x08;  // of block B's first byte
constexpr BYTE kTextFlag = 0x10;  // of block B's second byte
enum : int { kBlockB = 1, kBlockC = 2, kBlockD = 3 };
enum : int { kGroupName = 0, kGroupText = 2, kGroupClock = 4 };

int Level(BYTE status) { return status & 3; }
int Place(BYTE status) { return status >> 5; }

}  // namespace

WORD TLVRadio::InitDecoder() {
  Trace(kTraceTag, "Dec_InitDecoder", "%s", "");
  const BYTE bytes[] = {kDecoderStart};
  return WriteBytes(kDecoderAddress, bytes, 1);
}

void TLVRadio::EmptyAssembly() {
  std::memset(name, 0, sizeof name);
  std::memset(text, 0, sizeof text);
}

void TLVRadio::DropGroup() {
  groupInProgress = FALSE;
  clockThird = FALSE;
  clockComplete = FALSE;
}

void TLVRadio::RestartRds() {
  InitDecoder();
  DropGroup();
  EmptyAssembly();
}

WORD TLVRadio::PollDecoder() {
  Start();
  SendAddress(kDecoderAddress + 1);
  if (!Acknowledged()) return kBusError;
  const auto readTriple = [this](RdsTriple& triple) {
    triple.status = ReceiveByte();
    SendAcknowledge(0);
    triple.high = ReceiveByte();
    SendAcknowledge(0);
    triple.low = ReceiveByte();
    SendAcknowledge(0);
  };
  // The first two triples are the decoder's own; a leading end mark is read over.
  readTriple(triples[0]);
  readTriple(triples[(triples[0].status & kEndMark) == 0 ? 1 : 0]);
  int stored = 2;
  for (;;) {
    readTriple(triples[stored]);
    ++stored;
    if ((triples[stored - 1].status & kEndMark) != 0 || stored == kTriples) break;
  }
  SendAcknowledge(1);
  Stop();
  tripleCount = stored;
  for (int index = 2; index < stored - 1; ++index) Assemble(triples[index]);
  // A group never continues into the next read.
  groupInProgress = FALSE;
  clockThird = FALSE;
  return 0;
}

void TLVRadio::TextCheck(BYTE flag) {
  if (flag == textFlag) return;
  std::memset(text, 0, sizeof text);
  textFlag = flag;
}

void TLVRadio::Assemble(const RdsTriple& triple) {
  const BYTE s = triple.status;
  if ((s & kSynchronised) == 0 || Level(s) == kUncorrectable) {
    EmptyAssembly();
    DropGroup();
    return;
  }
  if ((s & kEndMark) != 0) return;
  const int type = groupB >> 12;
  const bool versionB = ((groupB >> 8) & kVersionB) != 0;
  const auto second = static_cast<BYTE>(groupB & 0xFF);
  switch (Place(s)) {
    case kBlockB:
      if (Level(s) != 0) {
        DropGroup();
        return;
      }
      groupB = static_cast<WORD>(triple.high << 8 | triple.low);
      groupInProgress = TRUE;
      return;
    case kBlockC:
      if (!groupInProgress) return;
      // A version B group carries the programme identification in this place, never text.
      if (type == kGroupText && !versionB) {
        TextCheck(second & kTextFlag);
        const int at = (second & 15) * 4;
        text[at] = static_cast<char>(triple.high);
        text[at + 1] = static_cast<char>(triple.low);
      } else if (type == kGroupClock) {
        clockComplete = FALSE;
        clock[0] = static_cast<BYTE>(second & 3);
        clock[1] = triple.high;
        clock[2] = triple.low;
        clockThird = TRUE;
      }
      return;
    case kBlockD:
      if (!groupInProgress) return;
      if (type == kGroupName) {
        const int at = (second & 3) * 2;
        name[at] = static_cast<char>(triple.high);
        name[at + 1] = static_cast<char>(triple.low);
        nameGroupB = groupB;
      } else if (type == kGroupText) {
        TextCheck(second & kTextFlag);
        const int at = (second & 15) * 4 + 2;
        text[at] = static_cast<char>(triple.high);
        text[at + 1] = static_cast<char>(triple.low);
      } else if (type == kGroupClock && clockThird) {
        clockThird = FALSE;
        clock[3] = triple.high;
        clock[4] = triple.low;
        clockComplete = TRUE;
      }
      groupInProgress = FALSE;
      return;
    default:
      return;
  }
}

namespace {

// An assembled item complete (no NUL among its characters) becomes the current one, and the
// reported one when it differs from that: then its change bit is added.
void Report(const char* assembled, std::size_t size, char* now, char* copy, char* last, WORD bit, WORD* change) {
  if (std::memchr(assembled, 0, size) != nullptr) return;
  std::memcpy(now, assembled, size);
  now[size] = '\0';
  std::memcpy(copy, now, size + 1);
  if (std::strcmp(now, last) == 0) return;
  *change |= bit;
  std::memcpy(last, now, size + 1);
}

}  // namespace

void TLVRadio::ReportRds(WORD* change) {
  Report(name, 8, current.stationName, stationName, reported.stationName, kChangeName, change);
  Report(text, 64, current.radioText, radioText, reported.radioText, kChangeText, change);
  // The programme flags of the last name group and the clock stay in the handler.
}

}  // namespace qxradio
