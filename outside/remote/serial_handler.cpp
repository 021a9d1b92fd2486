// The serial handler: the listener it installs posts each key byte to the window it was given.
#include <string>

#include "outside/remote/remote_standin.h"
#include "platform/kernel/lstr.h"
#include "platform/ports/remote_port.h"
#include "platform/user/user.h"
#include "remote/remcheck.h"

namespace orv::outside {

namespace {

constexpr char kListenerPrefix[] = "REMOTE.DLL window ";

std::string Hex(WORD value) {
  char text[8];
  wsprintf(text, "%04X", value);
  return text;
}

}  // namespace

WORD SerialRemote(WORD function, WORD message, WORD check, HWND window) {
  switch (function) {
    case kSerialInstall: {
      if (!IsWindow(window) || check != RemoteCheckWord(window)) {
        ports::LogRemote("REMOTE.DLL refuses window " + Hex(window.value()));
        return 0;
      }
      // A newer install takes the port over from whoever holds it.
      ports::ListenToRemote(kListenerPrefix + Hex(window.value()), [window, message](BYTE byte) {
        PostMessage(window, message, byte, 0);
      });
      return 1;
    }
    case kSerialRemove: {
      const std::string current = ports::RemoteListenerName();
      if (current.rfind(kListenerPrefix, 0) != 0) return 0;
      ports::StopListeningToRemote(current);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace orv::outside
