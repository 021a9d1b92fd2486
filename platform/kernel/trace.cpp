/*
 * Sends debugger output to stderr if wanted and to the registered listeners, one of which each
 * TraceCapture adds for its lifetime.
 */
#include "platform/kernel/trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orv {

// Listeners run with the mutex held, so a listener must not write to the sink or add or remove
// listeners: the mutex is not recursive.
void TraceSink::Write(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (echo_) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  for (auto& [id, listener] : listeners_) listener(text);
}

int TraceSink::AddListener(Listener listener) {
  std::lock_guard lock(mutex_);
  int id = next_id_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TraceSink::RemoveListener(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

TraceSink& Trace() {
  static TraceSink* sink = [] {
    auto* created =
        new TraceSink;  // lives to the end of the process: traces may come from exit handlers
    const char* echo = std::getenv("ORVANTA_TRACE");
    // An empty value, or one that starts with 0, leaves the echo off.
    created->SetEcho(echo != nullptr && *echo != '\0' && *echo != '0');
    return created;
  }();
  return *sink;
}

TraceCapture::TraceCapture() {
  id_ = Trace().AddListener([this](std::string_view text) {
    std::lock_guard lock(mutex_);
    text_.append(text);
  });
}

// Removal waits for a Write in progress, so the listener is not called on a destroyed capture.
TraceCapture::~TraceCapture() { Trace().RemoveListener(id_); }

std::string TraceCapture::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

std::vector<std::string> TraceCapture::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] != '\n') continue;
    std::size_t end = i;
    // The test against start keeps a CR from being looked for before the line, as with an empty
    // line.
    if (end > start && text_[end - 1] == '\r') --end;
    result.emplace_back(text_, start, end - start);
    start = i + 1;
  }
  return result;
}

void TraceCapture::Clear() {
  std::lock_guard lock(mutex_);
  text_.clear();
}

}  // namespace orv

void WINAPI OutputDebugString(LPCSTR text) {
  if (text != nullptr) orv::Trace().Write(text);
}
