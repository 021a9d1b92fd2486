// REMOTE.DLL: the remote control's serial handler library.
#include "outside/remote/remote_standin.h"
#include "platform/kernel/module_definition.h"

namespace {

WORD WINAPI SerialRemoteProc(WORD function, WORD, WORD message, WORD check, HWND window) {
  return orv::outside::SerialRemote(function, message, check, window);
}

}  // namespace

ORV_LIBRARY(REMOTE, nullptr, nullptr, ORV_EXPORT(1, "SERIALREMOTEPROC", SerialRemoteProc));
