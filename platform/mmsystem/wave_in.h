// Wave input: device 0 is the card's input, which hears the session's mix (what is audible);
// device 1, when the sound server offers a capture source, is that source.
// Buffers fill on the session clock and come back to the owner as MM_WIM_DATA.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/mmsystem/wave_out.h"

using HWAVEIN = WORD;
using LPHWAVEIN = HWAVEIN*;

inline constexpr UINT MM_WIM_OPEN = 0x3BE;
inline constexpr UINT MM_WIM_CLOSE = 0x3BF;
inline constexpr UINT MM_WIM_DATA = 0x3C0;

// A CALLBACK_FUNCTION procedure: (device, MM_WIM_*, instance, parameter 1, parameter 2).
using WAVEINPROC = void (*)(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                            DWORD_PTR param2);

ORV_API UINT WINAPI waveInGetNumDevs();
// The device may be 0, 1 (the server's source) or WAVE_MAPPER; the formats are those wave output
// plays.
ORV_API UINT WINAPI waveInOpen(LPHWAVEIN device, UINT id, LPCWAVEFORMAT format, DWORD_PTR callback,
                               DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued.
ORV_API UINT WINAPI waveInClose(HWAVEIN device);
ORV_API UINT WINAPI waveInPrepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size);
ORV_API UINT WINAPI waveInUnprepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size);
ORV_API UINT WINAPI waveInAddBuffer(HWAVEIN device, LPWAVEHDR header, UINT size);
ORV_API UINT WINAPI waveInStart(HWAVEIN device);
// Stops filling; the buffer being filled comes back with what it holds.
ORV_API UINT WINAPI waveInStop(HWAVEIN device);
// Stops and gives every queued buffer back.
ORV_API UINT WINAPI waveInReset(HWAVEIN device);
