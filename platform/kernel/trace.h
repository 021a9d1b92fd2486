// Debugger output: OutputDebugString goes to the session's trace sink.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/wintypes.h"

ORV_API void WINAPI OutputDebugString(LPCSTR text);

namespace orv {

// Where debugger output goes: nowhere by default, stderr when ORVANTA_TRACE is set, and to every
// capture that a test holds.
class ORV_API TraceSink {
public:
  using Listener = std::function<void(std::string_view)>;
  void Write(std::string_view text);
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void SetEcho(bool echo) { echo_ = echo; }

private:
  std::mutex mutex_;
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
  bool echo_ = false;
};

ORV_API TraceSink& Trace();

// Collects the trace while it lives. OutputDebugString texts are joined and split at line ends;
// lines() gives the complete lines without their CR LF.
class ORV_API TraceCapture {
public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::string text() const;
  std::vector<std::string> lines() const;
  void Clear();

private:
  mutable std::mutex mutex_;
  std::string text_;
  int id_;
};

}  // namespace orv
