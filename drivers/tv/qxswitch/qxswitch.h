// The switch library: the TV driver and the video CD driver share one board and hand it to each
// other through here. Each registers a save and a restore procedure; before each operation a
// driver asks to own the board, and the previous owner saves its state and lets the board go,
// the new one takes it back and restores its state.
#pragma once

#include "platform/kernel/wintypes.h"

// Client types.
enum : WORD { SWITCH_TYPE_TV = 1, SWITCH_TYPE_VCD = 2 };

// Save modes.
enum : WORD { SWITCH_SAVE_ONLY = 0, SWITCH_SAVE_RELEASE = 1 };

// With a null block: the block size the client needs. Otherwise saves into the block; with
// SWITCH_SAVE_RELEASE also releases the board.
using SWITCHSAVEPROC = WORD (*)(void* block, WORD mode);
// Takes the board back and restores the state saved in the block.
using SWITCHRESTOREPROC = WORD (*)(void* block);

using SWITCHOPENPROC = WORD (*)(WORD type, SWITCHSAVEPROC save, SWITCHRESTOREPROC restore);
using SWITCHCLOSEPROC = WORD (*)(WORD type);
using SWITCHTOPROC = WORD (*)(WORD type);

enum : WORD { SWITCH_ORDINAL_OPEN = 100, SWITCH_ORDINAL_CLOSE = 101, SWITCH_ORDINAL_SWITCHTO = 102 };

inline constexpr char kSwitchLibrary[] = "qxswitch.dll";
