// A stand-in for the stream copy library: it keeps every request it is given (the names as
// they were when it was called) and answers what the test set, writing into a CD-i source's
// name as the real library does.
#include <cstring>

#include "drivers/vcd/mpgcopy/qxmpgcopy.h"
#include "drivers/vcd/qxvcd/tests/fake_copy.h"
#include "platform/kernel/module_definition.h"

namespace {

FakeCopyLog g_log;

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

}  // namespace

extern "C" ORV_API WORD WINAPI FAKECOPYSTREAM(MPEGCOPYREQUEST* request) {
  if (g_log.count < kFakeCopyRequests) {
    FakeCopyRequest& kept = g_log.requests[g_log.count++];
    kept = FakeCopyRequest{};
    if (request->lpszSource != nullptr) std::strncpy(kept.source, request->lpszSource, sizeof kept.source - 1);
    if (request->lpszDestination != nullptr) {
      std::strncpy(kept.destination, request->lpszDestination, sizeof kept.destination - 1);
    }
    kept.type = request->wSourceType;
    kept.first = request->dwFirstFrame;
    kept.last = request->dwLastFrame;
  }
  if (request->wSourceType == MPEG_SOURCE_CDI && request->lpszSource != nullptr) {
    std::strcpy(request->lpszSource, "MRCDI.GRB");
  }
  return g_log.answer;
}

extern "C" ORV_API FakeCopyLog* WINAPI FAKECOPYLOG() { return &g_log; }

ORV_LIBRARY(FAKECOPY, LibMain, nullptr, ORV_EXPORT(100, "COPYMPEGSTREAM", FAKECOPYSTREAM),
            ORV_EXPORT(101, "FAKECOPYLOG", FAKECOPYLOG));
