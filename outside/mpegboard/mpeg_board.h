// The MPEG decoder board behind the MCI device types "MPEGVideo" (files) and, on the boards that
// read discs, "CDIVideo". It answers as the board named by its id does: speed, frame rate, the
// key colour and brush, the private set flags, volume. Positions stand where play or a seek left
// them. For tests every command goes into a log.
#pragma once

#include <string>
#include <vector>

#include "platform/mmsystem/mci.h"

namespace orv::outside {

struct MpegBoardCommand {
  UINT message = 0;
  DWORD flags = 0;
  std::string record;  // the fields the command used, "name=value" separated by spaces
  MCIERROR result = 0;
};

// Registers the board's device types for the board id (nothing for 0); the log starts empty.
ORV_API void InstallMpegBoard(DWORD id);
ORV_API void RemoveMpegBoard();
ORV_API std::vector<MpegBoardCommand> MpegBoardLog();
ORV_API void ClearMpegBoardLog();
// The volume level 0 to 1000 and whether each channel is on.
struct MpegBoardSound {
  DWORD level = 1000;
  bool left = true;
  bool right = true;
};
ORV_API MpegBoardSound MpegBoardAudio();
// The medium the devices play: its length in frames and where its tracks start (a disc's MPEG
// tracks in one frame count; a file is one track from 0).
ORV_API void SetMpegBoardMedia(DWORD length, std::vector<DWORD> track_starts);
// Makes every command `message` answer `error` from now on (0: answered again).
ORV_API void FailMpegBoardCommand(UINT message, MCIERROR error);
// Makes the position answer `error` while it is asked in `time_format` (0: answered again).
ORV_API void FailMpegBoardPosition(DWORD time_format, MCIERROR error);
// The board's key colour (0x00RRGGBB) that the overlay shows the picture through.
inline constexpr DWORD kMpegBoardKeyColour = 0x00FF0080;

// Whether the board decodes what it plays (see decoding_board.h); the scripted board only
// answers commands.
ORV_API void SetMpegBoardDecoding(bool decoding);
// The board HARDWARE.INI [MPEG] describes, for a user's session: installed and decoding (nothing
// without the section or with Board=0).
ORV_API void InstallSessionMpegBoard();

}  // namespace orv::outside
