// VEXAGXR.DLL, the board's GXR interface library (listed in [DLLS] of GXR.INI): one entry, GXR,
// taking (0, function, value, record) and answering a 32-bit result.
#include <cstring>
#include <string>

#include "outside/graphics/board.h"
#include "platform/kernel/module_definition.h"
#include "platform/user/user.h"

namespace {

using orv::outside::GraphicsBoard;

// The records of functions 6 and 7 are eight WORDs.
constexpr int kRecordWords = 8;

// The first WORD is the record's size in bytes, 16, and the five WORDs after the third are zero. A
// null pointer skips the copy, yet functions 6 and 7 still answer 0.
void PutRecord(LPVOID data, WORD second, WORD third) {
  if (data == nullptr) return;
  WORD record[kRecordWords] = {kRecordWords * 2, second, third};
  std::memcpy(data, record, sizeof record);
}

bool Supported(GraphicsBoard& board, DWORD function) {
  // The setup's list comes first, so it can switch off even functions 0, 6 and 7.
  if (board.setup().gxr_unsupported.count(static_cast<WORD>(function)) != 0) return false;
  switch (function) {
    case 0:
    case 6:
    case 7:
      return true;
    case 17:
    case 18:
      return board.setup().tv_out;
    default:
      return false;
  }
}

LONG Answer(GraphicsBoard& board, WORD function, DWORD value, LPVOID data) {
  auto& state = board.state();
  switch (function) {
    case 0:
      // With a nonzero value, function 0 asks about another function: value 17 gives 0 if the
      // board has TV output and the list leaves it in, otherwise 1. Only value 0 goes on to open
      // the interface and count it.
      if (value != 0) return Supported(board, value) ? 0 : 1;
      if (board.setup().card_id == 0) return 3;  // no board behind the interface
      ++state.gxr_opens;
      return 0;
    case 6:
      PutRecord(data, board.setup().card_id, 0);
      return 0;
    case 7:
      PutRecord(data, static_cast<WORD>(GetSystemMetrics(SM_CXSCREEN)),
                static_cast<WORD>(GetSystemMetrics(SM_CYSCREEN)));
      return 0;
    case 17:
      if (!board.setup().tv_out) return -1;
      state.tv_on = value != 0;
      return state.tv_on ? 1 : 0;
    case 18:
      if (!board.setup().tv_out) return -1;
      state.frozen = value != 0;
      return state.frozen ? 1 : 0;
    default:
      return -1;
  }
}

LONG WINAPI GXR(WORD, WORD function, DWORD value, LPVOID data) {
  GraphicsBoard& board = orv::outside::TheGraphicsBoard();
  board.Record("GXR " + std::to_string(function) + " " + std::to_string(value));
  auto replaced = board.setup().gxr_answers.find(function);
  // A fixed answer returns before Answer runs, so no record is filled and no state changes.
  // Support queries, function 0 with a nonzero value, are exempt, so replacing the answer to an
  // open does not distort them.
  if (replaced != board.setup().gxr_answers.end() && !(function == 0 && value != 0))
    return replaced->second;
  return Answer(board, function, value, data);
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  orv::outside::TheGraphicsBoard();
  return 1;
}

}  // namespace

ORV_LIBRARY(VEXAGXR, LibMain, nullptr, ORV_EXPORT(1, "GXR", GXR));
