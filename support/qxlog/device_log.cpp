// The device log.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"
#include "support/qxlog/qxlog.h"

namespace {

// A null `file` means that logging is disabled, while the counters go on working. Both paths stay
// empty when the directory is too long.
struct LogState {
  std::string log_path;       // DOS paths
  std::string messages_path;
  std::string language;
  std::FILE* file = nullptr;
  WORD errors = 0;
  WORD warnings = 0;
};
LogState g_log;

const char* ClassName(WORD device_class) {
  static const char* const kNames[] = {"Remote",         "Video Mixer",     "Audio Mixer",    "TV (analog)",
                                       "TV (digital)",   "Generic CD",      "CD (audio)",     "CD (video)",
                                       "CD (photo)",     "Radio (analog)",  "Radio (digital)", "Phone (analog)",
                                       "Phone (digital)", "Enumerator",     "WavePlayer",     "Tele Text"};
  // Classes count from 1 and the table from 0, so class 6 reads kNames[5], "Generic CD". Classes 0
  // and 17 give "unknown".
  if (device_class == 0 || device_class > 16) return "unknown";
  return kNames[device_class - 1];
}

// Opens the log for writing, which empties it.
void OpenLog() {
  g_log.file = nullptr;
  auto resolved = orv::dos::Current().Resolve(g_log.log_path);
  // Binary mode keeps the CR LF pairs from Put as they are. If the path does not resolve or the
  // open fails, `file` stays null and the log is off.
  if (resolved) g_log.file = std::fopen(resolved->host.c_str(), "wb");
}

void CloseLog() {
  if (g_log.file != nullptr) std::fclose(g_log.file);
  g_log.file = nullptr;
}

// The log is a DOS text file: lines end with CR LF.
void Put(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') std::fputc('\r', g_log.file);
    std::fputc(*c, g_log.file);
  }
}

// Stops at 65535 instead of wrapping to 0, which would look like a run without errors.
WORD Count(WORD& counter) { return counter = counter == 0xFFFF ? counter : static_cast<WORD>(counter + 1); }

int Wep(int) {
  CloseLog();
  return 1;
}

}  // namespace

extern "C" ORV_API int WINAPI LIBMAIN(HINSTANCE, WORD, WORD, LPSTR) {
  // An open file must be closed before the state is replaced, or its handle would be lost. The
  // replacement also sets both counts to zero.
  CloseLog();
  g_log = LogState{};
  char directory[512];
  GetPrivateProfileString("Misc", "ORVPath", "c:\\vexa\\orvshell", directory, sizeof directory, "orvcfg.ini");
  char language[128];
  GetPrivateProfileString("Locale", "Language", "English", language, sizeof language, "orvcfg.ini");
  g_log.language = language;
  // Both paths must fit their 256-byte buffers; a longer directory disables the log.
  std::string base = directory;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  // Both file names take 13 characters with their backslash, so this one check covers both paths:
  // a base of 242 characters gives 255 and passes, 243 does not.
  if (base.size() + std::strlen("\\orvshell.log") < 256) {
    g_log.log_path = base + "\\orvshell.log";
    g_log.messages_path = base + "\\medialog.ini";
    OpenLog();
  }
  return 1;
}

extern "C" ORV_API void WINAPI LOG_OUTPUT(WORD deviceClass, LPCSTR key, LPCSTR level) {
  if (key == nullptr) key = "";
  char text[512] = "";
  if (!g_log.messages_path.empty()) {
    // The default is empty, so a missing key and a key with an empty text look alike; both make
    // the entry show the key itself. The section searched is the configured language, with no
    // second try in English.
    GetPrivateProfileString(g_log.language.c_str(), key, "", text, sizeof text, g_log.messages_path.c_str());
  }
  if (g_log.file == nullptr) return;
  std::fseek(g_log.file, 0, SEEK_END);
  Put(ClassName(deviceClass));
  Put("\t");
  Put(level != nullptr ? level : "");
  Put(":\n");
  Put(text[0] != '\0' ? text : key);
  Put("\n\n");
  // Flushed after each entry, so that the entry reaches the file even if the program ends
  // abruptly.
  std::fflush(g_log.file);
}

extern "C" ORV_API void WINAPI LOG_ERROR(WORD deviceClass, LPCSTR key) {
  // Counting and the sound come before LOG_OUTPUT and do not depend on an open file, so they work
  // with the log disabled.
  Count(g_log.errors);
  sndPlaySound("errorsnd.wav", SND_SYNC);
  LOG_OUTPUT(deviceClass, key, "Error");
}

extern "C" ORV_API void WINAPI LOG_WARNING(WORD deviceClass, LPCSTR key) {
  Count(g_log.warnings);
  LOG_OUTPUT(deviceClass, key, "Warning");
}

extern "C" ORV_API WORD WINAPI LOG_QUERYERRORS() { return g_log.errors; }

extern "C" ORV_API WORD WINAPI LOG_QUERYWARNINGS() { return g_log.warnings; }

extern "C" ORV_API void WINAPI LOG_FLUSH() {
  // A log that is off stays off; no attempt is made to open it here. Otherwise reopening for
  // writing is what empties the file.
  if (g_log.file == nullptr) return;
  CloseLog();
  OpenLog();
}

ORV_LIBRARY(QXLOG, LIBMAIN, Wep,
            ORV_EXPORT(ORD_LIBMAIN, "LIBMAIN", LIBMAIN),
            ORV_EXPORT(ORD_LOG_OUTPUT, "LOG_OUTPUT", LOG_OUTPUT),
            ORV_EXPORT(ORD_LOG_ERROR, "LOG_ERROR", LOG_ERROR),
            ORV_EXPORT(ORD_LOG_WARNING, "LOG_WARNING", LOG_WARNING),
            ORV_EXPORT(ORD_LOG_QUERYERRORS, "LOG_QUERYERRORS", LOG_QUERYERRORS),
            ORV_EXPORT(ORD_LOG_QUERYWARNINGS, "LOG_QUERYWARNINGS", LOG_QUERYWARNINGS),
            ORV_EXPORT(ORD_LOG_FLUSH, "LOG_FLUSH", LOG_FLUSH));
