#include "platform/kernel/session.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kernel/module.h"

namespace orv {

namespace {
Session* g_session = nullptr;
}

Session::Session(const SessionOptions& options)
    : options_(options),
      files_(options.home),
      clock_(options.clock),
      modules_(std::make_unique<ModuleTable>()) {}

Session::~Session() = default;

Session& Session::Start(const SessionOptions& options) {
  if (g_session != nullptr) {
    std::fprintf(stderr, "orvanta: a session is already running in this process\n");
    std::abort();
  }
  g_session = new Session(options);
  g_session->modules_->AdoptLinkedImages();
  return *g_session;
}

void Session::End() {
  if (g_session == nullptr) return;
  g_session->modules_->UnloadAll();
  delete g_session;
  g_session = nullptr;
}

bool Session::Running() { return g_session != nullptr; }

Session& Session::Get() {
  if (g_session == nullptr) {
    std::fprintf(stderr, "orvanta: a platform call was made outside a session\n");
    std::abort();
  }
  return *g_session;
}

namespace dos {
FileSystem& Current() { return Session::Get().files(); }
}  // namespace dos

}  // namespace orv
