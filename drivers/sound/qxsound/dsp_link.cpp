/*
 * Loads the DSP card's two libraries, takes the first DSP's handle from the manager and uses it to
 * join the radio and TV inputs to the mix or separate them. Attach comes first; until it succeeds
 * handle_ is 0 and the connection methods return without calling the libraries. Work on a port
 * opens a session, makes a short connection whose mode does the switching, and closes both again.
 * Two memories are kept: states_, filled by ReadStates for RejoinSaved, and separated_, filled by
 * SeparateJoined for RejoinSeparated. Detach clears both, so any rejoining has to come before it.
 */
#include "drivers/sound/qxsound/dsp_link.h"

#include <cstring>
#include <vector>

#include "platform/kernel/module.h"

namespace {

template <class Proc>
Proc Bind(HINSTANCE library, const char* name, WORD ordinal, bool byOrdinal) {
  // GetProcAddress takes an ordinal in place of a name when it is packed into the pointer's low
  // word, which MAKEINTRESOURCE does.
  LPCSTR entry = byOrdinal ? MAKEINTRESOURCE(ordinal) : name;
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(library, entry)));
}

}  // namespace

// A false return can leave the libraries loaded; the next Attach or a Detach frees them. handle_
// is set last, so a half-bound link never counts as attached.
bool DspLink::Attach(bool byOrdinal) {
  Detach();
  meio_ = LoadLibrary("MEIOWAPI.DLL");
  manager_ = LoadLibrary("MWAVE.DLL");
  if (!meio_ || !manager_) return false;
  open_ = Bind<DSPMEIOOPEN>(meio_, "DspMeioOpen", 2, byOrdinal);
  close_ = Bind<DSPMEIOCLOSE>(meio_, "DspMeioClose", 3, byOrdinal);
  connect_ = Bind<DSPMEIOCONNECT>(meio_, "DspMeioConnect", 4, byOrdinal);
  disconnect_ = Bind<DSPMEIODISCONNECT>(meio_, "DspMeioDisconnect", 5, byOrdinal);
  query_ = Bind<DSPMEIOQUERYCONNECTION>(meio_, "DspMeioQueryConnection", 7, byOrdinal);
  auto information = Bind<DSPQUERYMANAGERINFO>(manager_, "DspQueryManagerInfo", 30, byOrdinal);
  if (open_ == nullptr || close_ == nullptr || connect_ == nullptr || disconnect_ == nullptr || query_ == nullptr ||
      information == nullptr) {
    return false;
  }
  DWORD size = 0;
  // The first call passes no buffer and only asks for the size, which may exceed the structure;
  // the second fills a buffer of that size, and just the leading structure is copied out.
  if (information(&size, nullptr) != 0 || size < sizeof(DSP_MANAGER_INFO)) return false;
  std::vector<BYTE> buffer(size);
  if (information(&size, buffer.data()) != 0) return false;
  DSP_MANAGER_INFO info;
  std::memcpy(&info, buffer.data(), sizeof info);
  // Versions up to 2.84 cannot switch the inputs.
  bool recent = info.wVersionMajor > 2 || (info.wVersionMajor == 2 && info.wVersionMinor > 84);
  if (!recent || info.nDsps == 0) return false;
  handle_ = info.hDsp[0];
  return true;
}

void DspLink::Detach() {
  if (meio_) FreeLibrary(meio_);
  if (manager_) FreeLibrary(manager_);
  meio_ = HINSTANCE();
  manager_ = HINSTANCE();
  handle_ = 0;
  states_.clear();
  separated_.clear();
}

// The connection is dropped at once, so the code relies on the joined or separated mode outlasting
// it. When a step before the query fails, `state` keeps the caller's value.
void DspLink::Connect(DWORD port, DWORD mode, DWORD* state) {
  if (handle_ == 0) return;
  DWORD meio = 0;
  if (open_(handle_, &meio) != 0) return;
  DWORD connection = 0;
  if (connect_(meio, &connection, port, DSP_PORT_MIX, mode) == 0) {
    if (state != nullptr) query_(meio, connection, DSP_QUERY_JOINED, state);
    disconnect_(meio, connection);
  }
  close_(meio);
}

void DspLink::ReadStates() {
  for (DWORD port : {DSP_PORT_RADIO, DSP_PORT_TV}) {
    // Starting from 0 makes a port that could not be read count as not joined, so RejoinSaved
    // leaves it alone.
    DWORD state = 0;
    Connect(port, DSP_CONNECT_KEEP, &state);
    states_[port] = state;
  }
}

void DspLink::Switch(DWORD port, bool on) {
  if (handle_ == 0) return;
  DWORD meio = 0;
  if (open_(handle_, &meio) != 0) return;
  DWORD connection = 0;
  // Separating comes first even when the input is to be joined, and the join is tried whether or
  // not the separation worked.
  if (connect_(meio, &connection, port, DSP_PORT_MIX, DSP_CONNECT_SEPARATE) == 0) disconnect_(meio, connection);
  if (on && connect_(meio, &connection, port, DSP_PORT_MIX, DSP_CONNECT_JOIN) == 0) disconnect_(meio, connection);
  close_(meio);
}

void DspLink::RejoinSaved() {
  for (const auto& [port, state] : states_) {
    if (state == 1) Connect(port, DSP_CONNECT_JOIN);
  }
}

void DspLink::SeparateJoined() {
  separated_.clear();
  for (DWORD port : {DSP_PORT_RADIO, DSP_PORT_TV}) {
    if (handle_ == 0) return;
    DWORD meio = 0;
    if (open_(handle_, &meio) != 0) continue;
    DWORD connection = 0;
    if (connect_(meio, &connection, port, DSP_PORT_MIX, DSP_CONNECT_KEEP) == 0) {
      DWORD state = 0;
      query_(meio, connection, DSP_QUERY_JOINED, &state);
      // Only an input that was joined and has now been separated is remembered, so RejoinSeparated
      // does not join one that was already apart.
      if (state == 1 && connect_(meio, &connection, port, DSP_PORT_MIX, DSP_CONNECT_SEPARATE) == 0) {
        separated_.push_back(port);
      }
      disconnect_(meio, connection);
    }
    close_(meio);
  }
}

void DspLink::RejoinSeparated() {
  for (DWORD port : separated_) Connect(port, DSP_CONNECT_JOIN);
  separated_.clear();
}
