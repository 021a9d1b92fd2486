// The configuration store: one tree of typed items for every program of the system, addressed
// by backslash paths and kept in the configuration data file between runs.
#pragma once

#include "platform/kernel/wintypes.h"

// Request types.
inline constexpr WORD CONFIG_NODE = 0;
inline constexpr WORD CONFIG_BYTE = 1;
inline constexpr WORD CONFIG_WORD = 2;
inline constexpr WORD CONFIG_DWORD = 3;
inline constexpr WORD CONFIG_STRING = 4;
inline constexpr WORD CONFIG_BINARY = 5;
inline constexpr WORD CONFIG_QUERY = 0x8001;   // DWORD: low word the value size, high word the type
inline constexpr WORD CONFIG_LIST = 0x8002;    // the children's names, each with its NUL, then a NUL
inline constexpr WORD CONFIG_DELETE = 0x8003;  // an item or a whole subtree

// Results.
inline constexpr WORD CONFIG_OK = 0;
inline constexpr WORD CONFIG_ERR_TYPE = 1;
inline constexpr WORD CONFIG_ERR_NOMEM = 2;
inline constexpr WORD CONFIG_ERR_PATH = 3;
inline constexpr WORD CONFIG_ERR_SIZE = 4;

// The longest path the entries accept.
inline constexpr int CONFIG_MAX_PATH = 79;

extern "C" {
// size: 1, 2 or 4 for numbers, the text's length without its NUL, the block's length, 0 to delete.
ORV_API WORD WINAPI CONFIGWRITEITEM(LPCSTR path, WORD type, LPCVOID data, WORD size);
// size: the size of the caller's buffer.
ORV_API WORD WINAPI CONFIGREADITEM(LPCSTR path, WORD type, LPVOID buffer, WORD size);
// Writes the tree to the data file now; always 0.
ORV_API WORD WINAPI CONFIGFLUSH();
}

// For programs that bind the entries at run time.
using CONFIGWRITEITEMPROC = WORD(WINAPI*)(LPCSTR, WORD, LPCVOID, WORD);
using CONFIGREADITEMPROC = WORD(WINAPI*)(LPCSTR, WORD, LPVOID, WORD);
using CONFIGFLUSHPROC = WORD(WINAPI*)();

inline constexpr WORD ORD_CONFIGWRITEITEM = 101;
inline constexpr WORD ORD_CONFIGREADITEM = 102;
inline constexpr WORD ORD_CONFIGFLUSH = 103;
