// The library's start and its one entry: the request's check, then the copy under the
// hourglass.
#include <string>

#include "config/orvcfg.h"
#include "drivers/vcd/mpegread/mpeg_trace.h"
#include "drivers/vcd/mpgcopy/qxmpgcopy.h"
#include "drivers/vcd/mpgcopy/stream_copy.h"
#include "platform/kernel/module_definition.h"
#include "platform/user/user.h"

namespace {

HINSTANCE g_instance;

constexpr char kCdiSource[] = "MRCDI.GRB";

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_instance = instance;
  WORD talk = 0;
  const WORD result = CONFIGREADITEM("\\hardware\\devices\\common\\talk", CONFIG_WORD, &talk, sizeof talk);
  // Tracing is on only if the setting was read and is 1. A failed read does not stop the library
  // from loading, as 1 is answered either way.
  orv::mpeg::SetTrace(result == CONFIG_OK && talk == 1);
  if (result != CONFIG_OK) {
    orv::mpeg::TraceLine("MPEG Record", "LibMain()", "ERROR: reading config data. (bTalk = %d, wReturn = %d)",
                         talk, result);
  }
  return 1;
}

bool Legal(const MPEGCOPYREQUEST* request) {
  // The null test has to come first, as the rest reads the request. A range of one frame is legal
  // (first and last both 5), but a last frame of 0 is not. A CD-i request may leave its source
  // null, since the entry never uses it.
  if (request == nullptr || request->dwLastFrame == 0 || request->wSourceType == MPEG_SOURCE_AVI ||
      request->dwLastFrame < request->dwFirstFrame || request->lpszDestination == nullptr) {
    return false;
  }
  return request->wSourceType == MPEG_SOURCE_CDI || request->lpszSource != nullptr;
}

}  // namespace

extern "C" ORV_API WORD WINAPI COPYMPEGSTREAM(MPEGCOPYREQUEST* request) {
  if (!Legal(request)) {
    orv::mpeg::TraceLine("MPEG Record", "CopyMpegStream()", "ERROR: Illegal parameter");
    return 3;
  }
  // The CD-i disc is read under its own name; the caller's buffer (a track's file name) stays.
  std::string source = request->wSourceType == MPEG_SOURCE_CDI ? kCdiSource : request->lpszSource;
  // Set after the check, so a refused request leaves the cursor alone.
  const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  StreamCopy copy(*request, std::move(source));
  const WORD result = copy.Run();
  // The old cursor comes back before the copy's result is returned, whether or not it succeeded.
  SetCursor(previous);
  return result;
}

ORV_LIBRARY(QXMPGCOPY, LibMain, nullptr, ORV_EXPORT(100, "COPYMPEGSTREAM", COPYMPEGSTREAM));
