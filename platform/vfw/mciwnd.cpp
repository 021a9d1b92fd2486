// The MCI window class: a player window over an "AVIVideo" device, with the movie on top and a
// play bar (a play/stop button and the position track) below it. It sizes itself to the movie
// at its zoom, and tells its parent of mode and size changes when its styles ask.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/lstr.h"
#include "platform/vfw/vfw.h"

namespace {

// Each window owns a Player, found by its handle in g_players, and MciWndProc turns window
// messages into calls on it. Those calls send MCI commands to the player's device, then read the
// mode back and pass it to SetMode, which runs the timer, caption, bar repaint and parent notice.
// MCIWndCreate hands a new Player to the window procedure through g_creating, and WM_NCDESTROY
// frees it. Zoom, speed, repeat and time format live in the Player, so they outlast the device and
// carry over to the next file.
constexpr int kBarHeight = 26;
constexpr int kButtonWidth = 26;
constexpr UINT kPositionTimer = 1;
constexpr UINT kPositionPeriod = 100;

struct Player {
  HWND window;
  HWND parent;
  DWORD flags = 0;
  MCIDEVICEID device = 0;
  std::string name;  // the file's name, without its path
  // Kept here as well as in the device, so that Open can give it to a newly opened one.
  DWORD time_format = MCI_FORMAT_MILLISECONDS;
  bool repeat = false;
  // Finished reads this to repeat a play in the same direction.
  bool reverse = false;  // the running play goes backwards
  // In thousandths of normal speed, so 1000 is normal and 500 is half.
  UINT speed = 1000;
  // In percent of the movie's own size.
  UINT zoom = 100;
  MCIERROR error = 0;
  DWORD mode = MCI_MODE_NOT_READY;
  int movie_width = 0;
  int movie_height = 0;
};

// Guards the map, not the fields of the players in it. It is not recursive, so Find must not be
// called with it held.
std::mutex g_mutex;
std::map<WORD, std::unique_ptr<Player>> g_players;
// Owns the new Player between MCIWndCreate and WM_NCCREATE; null once the window has taken it.
Player* g_creating = nullptr;

// The pointer stays good after the lock is released, because the map holds each Player by
// unique_ptr; it ends with the window's WM_NCDESTROY.
Player* Find(HWND window) {
  std::lock_guard lock(g_mutex);
  auto found = g_players.find(window.value());
  return found == g_players.end() ? nullptr : found->second.get();
}

// Remembers a command's error for MCIWNDM_GETERROR and shows it unless the styles forbid.
LONG Report(Player& player, MCIERROR error) {
  // Stored before the box is shown, because MessageBox dispatches messages and a handler may ask
  // for the error meanwhile. A success stores 0 and so clears the last error.
  player.error = error;
  if (error != 0 && (player.flags & MCIWNDF_NOERRORDLG) == 0) {
    char text[128] = "";
    mciGetErrorString(error, text, sizeof text);
    MessageBox(player.window, text, "MCI Error", MB_OK | MB_ICONEXCLAMATION);
  }
  return static_cast<LONG>(error);
}

// Returns 0 without a device or when the query fails, so callers can't tell a failure from a true
// 0.
DWORD StatusOf(const Player& player, DWORD item) {
  if (player.device == 0) return 0;
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  if (mciSendCommand(player.device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0) return 0;
  return status.dwReturn;
}

void UpdateCaption(Player& player) {
  // With none of the caption styles set, the caption stays as the application left it.
  if ((player.flags & MCIWNDF_SHOWALL) == 0) return;
  std::string text;
  if ((player.flags & MCIWNDF_SHOWNAME) != 0) text = player.name;
  if ((player.flags & MCIWNDF_SHOWPOS) != 0 && player.device != 0) {
    char position[16];
    wsprintf(position, "%lu", static_cast<unsigned long>(StatusOf(player, MCI_STATUS_POSITION)));
    // The separator appears only after a name: "A.AVI - 42" with it, "42" without.
    text += text.empty() ? position : std::string(" - ") + position;
  }
  if ((player.flags & MCIWNDF_SHOWMODE) != 0 && player.device != 0) {
    text += player.mode == MCI_MODE_PLAY ? " (playing)" : player.mode == MCI_MODE_PAUSE ? " (paused)" : " (stopped)";
  }
  SetWindowText(player.window, text.c_str());
}

// Called even when the mode is unchanged, as on each timer tick, because the caption and bar also
// show the position. The parent hears only of real changes.
void SetMode(Player& player, DWORD mode) {
  const bool changed = player.mode != mode;
  player.mode = mode;
  if (mode == MCI_MODE_PLAY) {
    // Setting a timer that already runs under this id replaces it, so repeated calls don't pile up
    // timers.
    SetTimer(player.window, kPositionTimer, kPositionPeriod, nullptr);
  } else {
    KillTimer(player.window, kPositionTimer);
  }
  UpdateCaption(player);
  RECT client;
  GetClientRect(player.window, &client);
  RECT bar{client.left, static_cast<std::int16_t>(client.bottom - kBarHeight), client.right, client.bottom};
  InvalidateRect(player.window, &bar, FALSE);
  if (changed && (player.flags & MCIWNDF_NOTIFYMODE) != 0 && player.parent != nullptr) {
    SendMessage(player.parent, MCIWNDM_NOTIFYMODE, player.window.value(), static_cast<LPARAM>(mode));
  }
}

int BarHeight(const Player& player) { return (player.flags & MCIWNDF_NOPLAYBAR) != 0 ? 0 : kBarHeight; }

// The window takes the movie's size at its zoom, and the bar.
void Resize(Player& player) {
  // The window is at least 160 wide to leave room for the bar, but the picture isn't widened to
  // match. A 200 by 100 movie at zoom 50 is drawn 100 by 50 in a client area of 160 by 76, bar
  // included.
  const int width = std::max(player.movie_width * static_cast<int>(player.zoom) / 100, 160);
  const int height = player.movie_height * static_cast<int>(player.zoom) / 100;
  if (player.device != 0) {
    MCI_DGV_RECT_PARMS put{};
    SetRect(&put.rc, 0, 0, player.movie_width * static_cast<int>(player.zoom) / 100, height);
    mciSendCommand(player.device, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, reinterpret_cast<DWORD_PTR>(&put));
  }
  if ((player.flags & MCIWNDF_NOAUTOSIZEWINDOW) == 0) {
    RECT frame;
    SetRect(&frame, 0, 0, width, height + BarHeight(player));
    // Turns the wanted client size into a window size by adding the borders and caption of the
    // window's style.
    AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLong(player.window, GWL_STYLE)), FALSE);
    SetWindowPos(player.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Sent only when the window was sized here, and after the new size is set, so the parent can
    // read it.
    if ((player.flags & MCIWNDF_NOTIFYSIZE) != 0 && player.parent != nullptr) {
      SendMessage(player.parent, MCIWNDM_NOTIFYSIZE, player.window.value(), 0);
    }
  }
  InvalidateRect(player.window, nullptr, TRUE);
}

void CloseDevice(Player& player) {
  if (player.device == 0) return;
  mciSendCommand(player.device, MCI_CLOSE, 0, 0);
  // Cleared before SetMode, so that nothing it calls queries the closed device.
  player.device = 0;
  player.name.clear();
  SetMode(player, MCI_MODE_NOT_READY);
}

LONG SetTimeFormat(Player& player, LPCSTR text) {
  if (text == nullptr) return Report(player, MCIERR_MISSING_PARAMETER);
  DWORD format;
  if (lstrcmpi(text, "frames") == 0) {
    format = MCI_FORMAT_FRAMES;
  } else if (lstrcmpi(text, "ms") == 0 || lstrcmpi(text, "milliseconds") == 0) {
    format = MCI_FORMAT_MILLISECONDS;
  } else {
    return Report(player, MCIERR_BAD_TIME_FORMAT);
  }
  player.time_format = format;
  // With no device the format just waits for Open to apply it.
  if (player.device == 0) return 0;
  MCI_SET_PARMS set{0, format, 0};
  return Report(player, mciSendCommand(player.device, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)));
}

LONG SetSpeed(Player& player, UINT speed) {
  // An open device judges the speed itself, and a value it refuses isn't stored. With none open,
  // only 0 is refused here and the rest is kept for Open.
  if (player.device != 0) {
    MCI_DGV_SET_PARMS set{};
    set.dwSpeed = speed;
    const MCIERROR error = mciSendCommand(player.device, MCI_SET, MCI_DGV_SET_SPEED, reinterpret_cast<DWORD_PTR>(&set));
    if (error != 0) return Report(player, error);
  } else if (speed == 0) {
    return Report(player, MCIERR_OUTOFRANGE);
  }
  player.speed = speed;
  return Report(player, 0);
}

LONG Open(Player& player, LPCSTR file) {
  // The old movie goes first, so a failed open, or a null name, leaves the player empty.
  CloseDevice(player);
  if (file == nullptr) return Report(player, MCIERR_FILENAME_REQUIRED);
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "AVIVideo";
  open.lpstrElementName = file;
  MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
  if (error != 0) return Report(player, error);
  player.device = open.wDeviceID;
  // Takes what follows the last backslash, slash or colon: "C:\CLIPS\A.AVI" gives "A.AVI", and so
  // does "C:A.AVI".
  const char* name = file;
  for (const char* c = file; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
  }
  player.name = name;
  MCI_DGV_WINDOW_PARMS window{};
  window.hWnd = player.window;
  mciSendCommand(player.device, MCI_WINDOW, MCI_DGV_WINDOW_HWND, reinterpret_cast<DWORD_PTR>(&window));
  MCI_DGV_RECT_PARMS where{};
  mciSendCommand(player.device, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where));
  // The source rectangle starts at the origin, with its right and bottom giving the width and
  // height Resize works from.
  player.movie_width = where.rc.right;
  player.movie_height = where.rc.bottom;
  MCI_SET_PARMS set{0, player.time_format, 0};
  mciSendCommand(player.device, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
  if (player.speed != 1000) SetSpeed(player, player.speed);
  // Needs the movie size read above, and comes before SetMode so that the bar is invalidated at
  // its final place.
  Resize(player);
  SetMode(player, MCI_MODE_STOP);
  return Report(player, 0);
}

LONG Play(Player& player, bool reverse) {
  if (player.device == 0) return Report(player, MCIERR_UNSUPPORTED_FUNCTION);
  MCI_PLAY_PARMS play{};
  // The end of the play arrives at this window as MM_MCINOTIFY and leads to Finished.
  play.dwCallback = player.window.value();
  DWORD flags = MCI_NOTIFY;
  if (reverse) flags |= MCI_DGV_PLAY_REVERSE;
  // A play from the end starts again at the beginning (or, backwards, from the end).
  const DWORD position = StatusOf(player, MCI_STATUS_POSITION);
  const DWORD length = StatusOf(player, MCI_STATUS_LENGTH);
  // With a length of 300, a forward play at 300 starts from 0 and a reverse play at 0 starts from
  // 300; at 120, either one goes on from there.
  if (!reverse && position >= length) {
    flags |= MCI_FROM;
    play.dwFrom = 0;
  } else if (reverse && position == 0) {
    flags |= MCI_FROM;
    play.dwFrom = length;
  }
  const MCIERROR error = mciSendCommand(player.device, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
  if (error != 0) return Report(player, error);
  player.reverse = reverse;
  // Asks the device for its mode instead of assuming that it plays.
  SetMode(player, StatusOf(player, MCI_STATUS_MODE));
  return Report(player, 0);
}

// Sends a command that needs no further handling, then takes the new mode from the device. On
// failure the mode is left alone and the error is reported.
LONG Simple(Player& player, UINT command, DWORD flags = 0, DWORD_PTR param = 0) {
  if (player.device == 0) return Report(player, MCIERR_UNSUPPORTED_FUNCTION);
  const MCIERROR error = mciSendCommand(player.device, command, flags, param);
  if (error != 0) return Report(player, error);
  SetMode(player, StatusOf(player, MCI_STATUS_MODE));
  return Report(player, 0);
}

LONG Seek(Player& player, LONG position) {
  MCI_SEEK_PARMS seek{};
  seek.dwTo = static_cast<DWORD>(position);
  // The parameters can live on the stack because no notify is asked for and the command is sent
  // before this returns.
  return Simple(player, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek));
}

void PaintBar(const Player& player, HDC dc, const RECT& client) {
  const int top = client.bottom - kBarHeight;
  RECT bar{client.left, static_cast<std::int16_t>(top), client.right, client.bottom};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &bar, face);
  // This brush was created here and must be deleted; the stock brushes below must not be.
  DeleteObject(face);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const HGDIOBJ old_brush = SelectObject(dc, black);
  const int middle = top + kBarHeight / 2;
  if (player.mode == MCI_MODE_PLAY) {
    Rectangle(dc, 8, middle - 5, 18, middle + 5);
  } else {
    const POINT triangle[] = {{8, static_cast<std::int16_t>(middle - 6)}, {18, static_cast<std::int16_t>(middle)},
                              {8, static_cast<std::int16_t>(middle + 6)}};
    Polygon(dc, triangle, 3);
  }
  // The track, and the thumb at the position.
  const int left = kButtonWidth + 6;
  const int right = client.right - 8;
  if (right > left) {
    RECT track{static_cast<std::int16_t>(left), static_cast<std::int16_t>(middle - 2), static_cast<std::int16_t>(right),
               static_cast<std::int16_t>(middle + 2)};
    FillRect(dc, &track, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    const DWORD length = StatusOf(player, MCI_STATUS_LENGTH);
    const DWORD position = StatusOf(player, MCI_STATUS_POSITION);
    // At a client width of 160 the track runs from 32 to 152, so position 150 of 300 puts the
    // thumb at 32 + 120 * 150 / 300 = 92. The product is taken in 64 bits because a long movie's
    // position would overflow an int, and an empty movie keeps the thumb at the left.
    const int x = length == 0 ? left : left + static_cast<int>(static_cast<long long>(right - left) * position / length);
    Rectangle(dc, x - 3, middle - 8, x + 3, middle + 8);
  }
  SelectObject(dc, old_brush);
}

void Paint(Player& player) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(player.window, &paint);
  RECT client;
  GetClientRect(player.window, &client);
  RECT movie = client;
  movie.bottom = static_cast<std::int16_t>(client.bottom - BarHeight(player));
  // Black goes down first and the device draws its frame over it, so the space beside a narrow
  // movie, or an empty player, is black.
  FillRect(dc, &movie, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (player.device != 0) {
    MCI_DGV_UPDATE_PARMS update{};
    update.hDC = dc;
    mciSendCommand(player.device, MCI_UPDATE, MCI_DGV_UPDATE_HDC, reinterpret_cast<DWORD_PTR>(&update));
  }
  if (BarHeight(player) != 0) PaintBar(player, dc, client);
  EndPaint(player.window, &paint);
}

void Click(Player& player, int x, int y) {
  RECT client;
  GetClientRect(player.window, &client);
  // Presses on the picture, or with no bar or device, do nothing.
  if (BarHeight(player) == 0 || y < client.bottom - kBarHeight || player.device == 0) return;
  if (x < kButtonWidth) {
    if (player.mode == MCI_MODE_PLAY) {
      Simple(player, MCI_STOP);
    } else {
      Play(player, false);
    }
    return;
  }
  const int left = kButtonWidth + 6;
  const int right = client.right - 8;
  // A window too narrow for a track can't seek, and this also keeps the division below from a zero
  // width.
  if (right <= left) return;
  const DWORD length = StatusOf(player, MCI_STATUS_LENGTH);
  // The inverse of the thumb's placing in PaintBar: with the track from 32 to 152 and a length of
  // 300, x = 92 gives 60 * 300 / 120 = 150. Presses just outside the track clamp to its ends.
  Seek(player, static_cast<LONG>(static_cast<long long>(std::clamp(x, left, right) - left) * length / (right - left)));
}

// The end of a play: again from its start with repeat on, else stopped.
void Finished(Player& player, UINT code) {
  // Other codes tell of a play that was cut short or failed, which must not start a repeat.
  if (code != MCI_NOTIFY_SUCCESSFUL) return;
  if (player.repeat) {
    MCI_PLAY_PARMS play{};
    play.dwCallback = player.window.value();
    // A repeated reverse play starts from the end, a forward one from 0.
    play.dwFrom = player.reverse ? StatusOf(player, MCI_STATUS_LENGTH) : 0;
    DWORD flags = MCI_NOTIFY | MCI_FROM;
    if (player.reverse) flags |= MCI_DGV_PLAY_REVERSE;
    if (mciSendCommand(player.device, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) == 0) {
      SetMode(player, MCI_MODE_PLAY);
      return;
    }
  }
  // Also reached when the repeat could not be started.
  SetMode(player, MCI_MODE_STOP);
}

LRESULT CALLBACK MciWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The first point where the window's handle can be tied to its Player. Messages that come
  // earlier find no player and go to DefWindowProc.
  if (message == WM_NCCREATE && g_creating != nullptr) {
    // A player left behind by a window of an ended session gives way to the new one.
    std::lock_guard lock(g_mutex);
    g_creating->window = window;
    g_players[window.value()].reset(g_creating);
    // Tells MCIWndCreate that the map now owns the Player, so it must not delete it.
    g_creating = nullptr;
  }
  Player* player = Find(window);
  if (player == nullptr) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case MCIWNDM_OPEN: return Open(*player, reinterpret_cast<LPCSTR>(lparam));
    case MCI_CLOSE: CloseDevice(*player); return 0;
    case MCI_PLAY: return Play(*player, false);
    case MCIWNDM_PLAYREVERSE: return Play(*player, true);
    case MCI_STOP: return Simple(*player, MCI_STOP);
    case MCI_PAUSE: return Simple(*player, MCI_PAUSE);
    case MCI_RESUME: return Simple(*player, MCI_RESUME);
    case MCI_SEEK: return Seek(*player, static_cast<LONG>(lparam));
    case MCIWNDM_GETPOSITION: return static_cast<LONG>(StatusOf(*player, MCI_STATUS_POSITION));
    case MCIWNDM_GETLENGTH: return static_cast<LONG>(StatusOf(*player, MCI_STATUS_LENGTH));
    case MCIWNDM_GETMODE: return static_cast<LONG>(player->device == 0 ? MCI_MODE_NOT_READY : StatusOf(*player, MCI_STATUS_MODE));
    case MCIWNDM_SETTIMEFORMAT: return SetTimeFormat(*player, reinterpret_cast<LPCSTR>(lparam));
    case MCIWNDM_GETTIMEFORMAT: return static_cast<LONG>(player->time_format);
    case MCIWNDM_SETREPEAT: player->repeat = lparam != 0; return 0;
    case MCIWNDM_GETREPEAT: return player->repeat ? TRUE : FALSE;
    case MCIWNDM_SETSPEED: return SetSpeed(*player, static_cast<UINT>(lparam));
    case MCIWNDM_GETSPEED: return static_cast<LONG>(player->speed);
    case MCIWNDM_SETZOOM:
      // Refuses zero and negative zooms, and anything above ten times the movie's size.
      if (lparam <= 0 || lparam > 1000) return Report(*player, MCIERR_OUTOFRANGE);
      player->zoom = static_cast<UINT>(lparam);
      Resize(*player);
      return 0;
    case MCIWNDM_GETZOOM: return static_cast<LONG>(player->zoom);
    case MCIWNDM_GETERROR: {
      auto* text = reinterpret_cast<LPSTR>(lparam);
      // The buffer's size comes in wparam. It is emptied first, so with no error the caller reads
      // an empty string.
      if (text != nullptr && wparam > 0) {
        text[0] = '\0';
        if (player->error != 0) mciGetErrorString(player->error, text, wparam);
      }
      return static_cast<LONG>(player->error);
    }
    case MCIWNDM_GETDEVICEID: return static_cast<LONG>(player->device);
    case MM_MCINOTIFY:
      // A late notice from a device closed since then carries another id and is dropped.
      if (static_cast<MCIDEVICEID>(lparam) == player->device) Finished(*player, static_cast<UINT>(wparam));
      return 0;
    case WM_TIMER:
      // Polls the device, so SetMode moves the thumb while it plays and stops the timer once it no
      // longer does.
      if (wparam == kPositionTimer) SetMode(*player, StatusOf(*player, MCI_STATUS_MODE));
      return 0;
    // The casts to a signed type keep coordinates left of or above the client area negative.
    case WM_LBUTTONDOWN: Click(*player, static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))); return 0;
    case WM_PAINT: Paint(*player); return 0;
    // Claims the erase as done, since Paint covers the whole client area itself; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    // Closed here while the window still exists, because SetMode uses it to stop the timer and
    // repaint.
    case WM_DESTROY: CloseDevice(*player); return 0;
    case WM_NCDESTROY: {
      // Declared outside the lock's scope, so the Player leaves the map under the lock but is
      // freed only after DefWindowProc returns.
      std::unique_ptr<Player> gone;
      {
        std::lock_guard lock(g_mutex);
        auto found = g_players.find(window.value());
        gone = std::move(found->second);
        g_players.erase(found);
      }
      return DefWindowProc(window, message, wparam, lparam);
    }
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

// The class is registered in the session on first use.
bool RegisterMciWndClass() {
  WNDCLASS window_class{};
  // Registering a name twice fails, so an existing class counts as success.
  if (GetClassInfo(nullptr, MCIWND_WINDOW_CLASS, &window_class)) return true;
  window_class.style = CS_GLOBALCLASS | CS_DBLCLKS;
  window_class.lpfnWndProc = &MciWndProc;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = MCIWND_WINDOW_CLASS;
  return RegisterClass(&window_class) != 0;
}

}  // namespace

HWND WINAPI MCIWndCreate(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file) {
  if (!RegisterMciWndClass()) return nullptr;
  // The high word holds ordinary window styles and the low word the MCIWNDF flags. If only flags
  // are given, the window gets a default style: a bordered child with a parent, an overlapped
  // window without.
  DWORD window_style = style & 0xFFFF0000;
  if (window_style == 0) window_style = parent != nullptr ? WS_CHILD | WS_BORDER | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  auto player = std::make_unique<Player>();
  player->parent = parent;
  player->flags = style & 0xFFFF;
  // Must be set before CreateWindow, which sends WM_NCCREATE before it returns.
  g_creating = player.release();
  HWND window = CreateWindow(MCIWND_WINDOW_CLASS, "", window_style, 0, 0, 160, 120, parent, nullptr, instance, nullptr);
  // Still set only if the window procedure never took the Player, so it is freed here.
  if (g_creating != nullptr) {
    delete g_creating;
    g_creating = nullptr;
  }
  if (window == nullptr) return nullptr;
  Player* made = Find(window);
  if (made == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  // A file that does not open leaves the window empty; its error text tells why.
  if (file != nullptr && (made->flags & MCIWNDF_NOOPEN) == 0) Open(*made, file);
  return window;
}
