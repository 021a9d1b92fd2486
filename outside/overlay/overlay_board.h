// The simulated TV tuner and overlay board behind the MCI device type "Overlay". It is installed
// when HARDWARE.INI has a [TV] section with Present=1, tunes the channels of WORLD.INI, and shows
// its picture in the overlay of the window it was given, where that window holds the key colour.
//
// One open at a time. Every command is answered at once, MCI_WAIT or not. The board lock
// (MCI_SET with MCI_OVLY_SET_BOARD) is logged and never refused, and nothing else needs it.
//
// For tests: every command goes into a log (message, flags, the record's fields as text, the
// answer), any command can be made to fail, and the board's state can be read.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "outside/overlay/overlay_commands.h"
#include "outside/overlay/picture.h"
#include "outside/world/world.h"

namespace orv::outside {

struct OverlayCommand {
  UINT message = 0;
  DWORD flags = 0;
  std::string record;  // the fields the command used, "name=value" separated by spaces
  MCIERROR result = 0;
};

// A failure to inject: commands `message` (with exactly `flags` when flags is given) answer
// `error`, `times` times (or always when times is negative).
struct OverlayFailure {
  UINT message = 0;
  std::optional<DWORD> flags;
  MCIERROR error = MCIERR_HARDWARE;
  int times = 1;
};

struct OverlayState {
  bool open = false;
  MCIDEVICEID id = 0;
  WORD open_reserved = 0;  // wReserved1 of the open record
  HWND window;
  bool display_initialised = false;
  bool stretch = false;
  bool video_on = false;
  bool board_locked = false;
  int board_locks = 0;     // lock commands seen
  int board_releases = 0;  // release commands seen
  COLORREF key = 0x00FF00FF;
  DWORD key_index = 8;
  RECT source{0, 0, kVideoWidth, kVideoHeight};  // left, top, width, height
  RECT destination{0, 0, 0, 0};
  DWORD input = MCI_OVLY_INPUT_TUNER;
  WORD input_parameter = 0;
  DWORD standard = 0;
  DWORD frequency = 0;
  DWORD audio_channel = MCI_OVLY_CHANNEL_STEREO;
  DWORD volume = 0;
  PictureValues picture;
  BYTE focus = 128;
  WORD filter = 0;
  WORD motion = 0;
};

class ORV_API OverlayBoard {
public:
  // Reads the board and the world again and forgets log, failures and state; registers the
  // device type when the board is present, else removes it.
  void Install();

  std::optional<world::TvBoard> board() const;
  std::vector<world::TvChannel> channels() const;
  OverlayState state() const;
  std::vector<OverlayCommand> log() const;
  void ClearLog();
  void Fail(const OverlayFailure& failure);
  void ClearFailures();

  // The tuner's status at `frequency` (MCI_OVLY_TUNER_LOCKED, ...), and the channel it receives
  // there (within 250 kHz), if any.
  DWORD TunerStatus(DWORD frequency) const;
  const world::TvChannel* ChannelAt(DWORD frequency) const;
  // The channel the tuner receives now, for the board's teletext decoder.
  std::optional<world::TvChannel> ReceivedChannel() const;
  // The picture the board shows at session time `time` (before cropping and scaling).
  gfx::Surface PictureAt(DWORD time) const;
  // The picture as the overlay shows it now (cropped to the source rectangle), or null while
  // video is off.
  std::shared_ptr<const gfx::Surface> ShownFrame() const;

  // The device's side; called by its MCI device.
  MCIERROR Open(MCIDEVICEID id, DWORD flags, const MCI_OVLY_OPEN_PARMS* open);
  MCIERROR Command(UINT message, DWORD flags, DWORD_PTR param);

private:
  MCIERROR Run(UINT message, DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Set(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Window(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Put(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Where(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Status(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR DevCaps(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Input(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Display(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Tuner(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Save(DWORD flags, DWORD_PTR param, std::string& record);
  MCIERROR Update(DWORD flags, DWORD_PTR param, std::string& record);
  void Close();
  std::optional<MCIERROR> InjectedFailure(UINT message, DWORD flags);
  void Log(UINT message, DWORD flags, std::string record, MCIERROR result);
  PictureSource SourceLocked() const;
  gfx::Surface FrameLocked(DWORD time) const;
  // Shows the current frame in the overlay, or turns it off; starts or stops the frame ticker.
  void ShowLocked();
  static void CALLBACK Tick(UINT id, UINT msg, DWORD_PTR user, DWORD, DWORD);

  mutable std::mutex mutex_;
  std::optional<world::TvBoard> board_;
  std::vector<world::TvChannel> channels_;
  OverlayState state_;
  std::vector<OverlayCommand> log_;
  std::vector<OverlayFailure> failures_;
  UINT ticker_ = 0;
  std::shared_ptr<const gfx::Surface> shown_;
};

ORV_API OverlayBoard& TheOverlayBoard();
// Installs the board of the running session's installation (the host does at start).
ORV_API void InstallTvBoard();

}  // namespace orv::outside
