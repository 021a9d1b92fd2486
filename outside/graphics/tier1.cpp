// tier1.dll, the board access library: DevCall(function, 0, argument) answers 0 on success.
#include <cstring>
#include <string>

#include "outside/graphics/board.h"
#include "platform/kernel/module_definition.h"

namespace {

using orv::outside::GraphicsBoard;

enum : WORD { kInfo = 0, kTvOn = 3, kTvOff = 4, kVideoMonitor = 102 };
constexpr std::size_t kInfoSize = 348;
constexpr std::size_t kCapabilities = 73;
constexpr BYTE kCanSwitchTiming = 0x02;
constexpr std::size_t kVersionWord = 4;
constexpr DWORD kAskState = 3;

// The caller's information record: the library reads the caller's Windows version from it.
BYTE* g_info = nullptr;

// Reads the word at offset 4 of the record last handed to kInfo, or gives 0 when there is none.
// The record stays the caller's memory, so it has to live on after the kInfo call.
WORD VersionInRecord() {
  if (g_info == nullptr) return 0;
  WORD version;
  std::memcpy(&version, g_info + kVersionWord, 2);
  return version;
}

LONG Answer(GraphicsBoard& board, WORD function, DWORD_PTR argument) {
  auto& state = board.state();
  switch (function) {
    case kInfo:
      // The pointer is stored before the null test, so a null argument also drops the earlier
      // record.
      g_info = reinterpret_cast<BYTE*>(argument);
      if (g_info == nullptr) return 1;
      // Clearing wipes the version word too, so a caller has to write its version after this call
      // for DevCall to record it.
      std::memset(g_info, 0, kInfoSize);
      // The size goes in low byte first: 348 is 0x015C, so the record starts with 0x5C, 0x01.
      g_info[0] = LOBYTE(kInfoSize);
      g_info[1] = HIBYTE(kInfoSize);
      g_info[kCapabilities] = board.setup().video_timing ? kCanSwitchTiming : 0;
      return 0;
    case kTvOn:
      if (!board.setup().tv_out) return 1;
      state.tv_on = true;
      state.tv_mode = static_cast<WORD>(argument);
      return 0;
    case kTvOff:
      state.tv_on = false;
      return 0;
    case kVideoMonitor:
      // The query comes before the capability test, so a board without video timing answers it
      // too. Here 1 means on and 0 means off, not failure and success.
      if (argument == kAskState) return state.video_timing_on ? 1 : 0;
      if (!board.setup().video_timing) return 1;
      state.video_timing_on = argument != 0;
      return 0;
    default:
      return 1;
  }
}

LONG WINAPI DevCall(WORD function, WORD, DWORD_PTR argument) {
  GraphicsBoard& board = orv::outside::TheGraphicsBoard();
  std::string event = "DevCall " + std::to_string(function);
  if (function != kInfo) event += " " + std::to_string(argument);
  if (function == kVideoMonitor && argument != kAskState)
    event += " (version " + std::to_string(VersionInRecord()) + ")";
  board.Record(event);
  // The event is recorded first, then a configured answer wins. In that case Answer does not run,
  // and neither g_info nor the board state changes.
  auto replaced = board.setup().devcall_answers.find(function);
  if (replaced != board.setup().devcall_answers.end()) return replaced->second;
  return Answer(board, function, argument);
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  orv::outside::TheGraphicsBoard();
  g_info = nullptr;
  return 1;
}

}  // namespace

ORV_LIBRARY(TIER1, LibMain, nullptr, ORV_EXPORT(1, "DEVCALL", DevCall));
