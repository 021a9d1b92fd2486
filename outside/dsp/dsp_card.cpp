/*
 * Keeps the routing, handles and call log of one simulated card per session, and turns joined
 * ports into lines of the sound engine. The entry points lock g_mutex, fetch the card through
 * TheCard, and log the call before checking it, so refused calls show in the log too. Connect and
 * SetJoined change the routing under the lock and then call FeedMix without it, which adds or
 * removes the engine's line. A caller must Open before it can Connect, and needs the connection
 * handle from Connect for Query and Disconnect.
 */
#include "outside/dsp/dsp_card.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/sound_engine.h"

namespace orv::outside::dsp {

namespace {

struct Card {
  // The routing as last asked for; lines holds what the engine has been given, and FeedMix brings
  // the two together.
  std::map<DWORD, bool> joined;
  std::map<DWORD, mm::LineId> lines;  // the inputs joined to the mix, as the engine's lines
  std::map<DWORD, DWORD> connections;  // handle -> port
  DWORD nextConnection = 1;
  int opened = 0;
  std::vector<std::string> calls;
  mm::LineFill radio;  // the tuner board's sound
};

// Guards g_session and g_card. It is not recursive, so Log, InputSound and FeedMix, which lock it
// themselves, must not be called with it held.
std::mutex g_mutex;
const Session* g_session = nullptr;
Card g_card;

// The card of the running session; a new session starts with nothing joined.
Card& TheCard() {
  // The caller must hold g_mutex, since this may replace the whole card.
  if (g_session != &Session::Get()) {
    g_session = &Session::Get();
    g_card = Card{};
    // A later session may have the same address: it starts afresh all the same.
    Session::Get().OnEnd([] {
      std::lock_guard lock(g_mutex);
      g_session = nullptr;
    });
  }
  return g_card;
}

DWORD ConnectPort(DWORD meio, DWORD* connection, DWORD port, DWORD target, DWORD mode);

// What the card's TV and radio inputs carry: the tuner board's sound on the radio input, else a
// steady tone each, TV 440 Hz, radio 660 Hz.
mm::LineFill InputSound(DWORD port) {
  if (port == DSP_PORT_RADIO) {
    std::lock_guard lock(g_mutex);
    if (TheCard().radio) return TheCard().radio;
  }
  double hertz = port == DSP_PORT_TV ? 440.0 : 660.0;
  // The phase outlives a single call, so the tone runs on smoothly from one buffer to the next. At
  // 44100 frames a second, 440 Hz advances it by about 0.063 radians a frame.
  auto phase = std::make_shared<double>(0.0);
  return [hertz, phase](float* stereo, std::size_t frames, DWORD rate) {
    for (std::size_t i = 0; i < frames; ++i) {
      float value = static_cast<float>(0.25 * std::sin(*phase));
      // Adds to what is in the buffer, so other sound already mixed there is kept.
      stereo[2 * i] += value;
      stereo[2 * i + 1] += value;
      *phase += 2.0 * 3.14159265358979 * hertz / rate;
    }
  };
}

// Gives each joined input a line of the mix and takes it from a separated one.
void FeedMix(DWORD port, bool joined) {
  // Carries the line's id out of the locked block, so that the engine is called without g_mutex.
  std::optional<mm::LineId> removed;
  {
    std::lock_guard lock(g_mutex);
    Card& card = TheCard();
    auto line = card.lines.find(port);
    // Nothing to do when the line already matches the request, so joining a port twice does not
    // add a second line.
    if (joined == (line != card.lines.end())) return;
    if (!joined) {
      removed = line->second;
      card.lines.erase(line);
    }
  }
  mm::SoundEngine& engine = mm::SoundEngine::Get();
  if (removed) {
    engine.RemoveLineInput(*removed);
    return;
  }
  mm::LineId added = engine.AddLineInput(port == DSP_PORT_TV ? "dsp tv" : "dsp radio", InputSound(port));
  std::lock_guard lock(g_mutex);
  TheCard().lines[port] = added;
}

std::string Hex(DWORD value) {
  char text[16];
  FormatBounded(text, sizeof text, "%lx", value);
  return text;
}

}  // namespace

void Log(const std::string& line) {
  std::lock_guard lock(g_mutex);
  TheCard().calls.push_back(line);
}

DSP_MANAGER_INFO ManagerInfo() {
  char version[16];
  GetPrivateProfileString("DspCard", "ManagerVersion", "2.85", version, sizeof version, "C:\\ORV\\DEMO\\HARDWARE.INI");
  DSP_MANAGER_INFO info{};
  char* rest = nullptr;
  // Parsing stops at the dot: "2.85" gives 2 and leaves ".85", from which the minor number 85 is
  // read. Without a dot the minor number stays 0.
  info.wVersionMajor = static_cast<WORD>(std::strtoul(version, &rest, 10));
  if (rest != nullptr && *rest == '.') info.wVersionMinor = static_cast<WORD>(std::strtoul(rest + 1, nullptr, 10));
  info.nDsps = 1;
  info.hDsp[0] = kDspHandle;
  lstrcpyn(info.szName, "DSP Manager", sizeof info.szName);
  return info;
}

DWORD Open(DWORD dsp, DWORD* meio) {
  std::lock_guard lock(g_mutex);
  Card& card = TheCard();
  card.calls.push_back("open " + Hex(dsp));
  if (dsp != kDspHandle || meio == nullptr) return DSP_ERROR_PARAM;
  // Opens are counted, so two opens need two closes. The handle given out is the DSP's own, which
  // is why the other calls compare meio with kDspHandle.
  ++card.opened;
  *meio = dsp;
  return 0;
}

DWORD Close(DWORD meio) {
  std::lock_guard lock(g_mutex);
  Card& card = TheCard();
  card.calls.push_back("close");
  if (meio != kDspHandle || card.opened == 0) return DSP_ERROR_HANDLE;
  --card.opened;
  return 0;
}

DWORD Connect(DWORD meio, DWORD* connection, DWORD port, DWORD target, DWORD mode) {
  DWORD result = ConnectPort(meio, connection, port, target, mode);
  // The keep mode yields a handle but leaves routing and mix alone.
  if (result == 0 && mode != DSP_CONNECT_KEEP) FeedMix(port, mode == DSP_CONNECT_JOIN);
  return result;
}

namespace {

DWORD ConnectPort(DWORD meio, DWORD* connection, DWORD port, DWORD target, DWORD mode) {
  std::lock_guard lock(g_mutex);
  Card& card = TheCard();
  card.calls.push_back("connect " + Hex(port) + " " + Hex(target) + " mode " + std::to_string(mode));
  if (meio != kDspHandle || card.opened == 0) return DSP_ERROR_HANDLE;
  if (connection == nullptr || target != DSP_PORT_MIX || (port != DSP_PORT_TV && port != DSP_PORT_RADIO) ||
      mode < DSP_CONNECT_JOIN || mode > DSP_CONNECT_KEEP) {
    return DSP_ERROR_PARAM;
  }
  if (mode == DSP_CONNECT_JOIN) card.joined[port] = true;
  if (mode == DSP_CONNECT_SEPARATE) card.joined[port] = false;
  *connection = card.nextConnection++;
  card.connections[*connection] = port;
  return 0;
}

}  // namespace

DWORD Disconnect(DWORD meio, DWORD connection) {
  std::lock_guard lock(g_mutex);
  Card& card = TheCard();
  card.calls.push_back("disconnect");
  // Erasing an unknown or already released handle removes nothing and is an error. The port stays
  // joined and its line goes on sounding.
  if (meio != kDspHandle || card.connections.erase(connection) == 0) return DSP_ERROR_HANDLE;
  return 0;
}

DWORD Query(DWORD meio, DWORD connection, DWORD code, DWORD* state) {
  std::lock_guard lock(g_mutex);
  Card& card = TheCard();
  card.calls.push_back("query " + std::to_string(code));
  auto found = card.connections.find(connection);
  if (meio != kDspHandle || found == card.connections.end()) return DSP_ERROR_HANDLE;
  if (code != DSP_QUERY_JOINED || state == nullptr) return DSP_ERROR_PARAM;
  *state = card.joined[found->second] ? 1 : 0;
  return 0;
}

bool Joined(DWORD port) {
  std::lock_guard lock(g_mutex);
  return TheCard().joined[port];
}

void SetJoined(DWORD port, bool joined) {
  {
    std::lock_guard lock(g_mutex);
    TheCard().joined[port] = joined;
  }
  FeedMix(port, joined);
}

// A line takes its sound when it is added, so a radio input that is already joined keeps its old
// one until it is separated and joined again.
void SetRadioInput(mm::LineFill fill) {
  std::lock_guard lock(g_mutex);
  TheCard().radio = std::move(fill);
}

std::vector<std::string> Calls() {
  std::lock_guard lock(g_mutex);
  return TheCard().calls;
}

}  // namespace orv::outside::dsp
