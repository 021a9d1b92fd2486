/*
 * Holds the simulated library's state, stream log and failure list behind one mutex and hands out
 * copies, so that the library's entries and a test may call it from different threads. The state
 * changes by copy: a caller takes it with state(), alters it and puts it back whole with
 * SetState().
 */
#include "outside/vxk/vxk_control.h"

namespace orv::outside {

void VxkControl::Reset() {
  std::lock_guard lock(mutex_);
  state_ = {};
  failing_.clear();
  streams_.clear();
  write_hook_ = nullptr;
}

void VxkControl::Fail(const std::string& entry) {
  std::lock_guard lock(mutex_);
  failing_.insert(entry);
}

bool VxkControl::Failing(const std::string& entry) const {
  std::lock_guard lock(mutex_);
  return failing_.count(entry) != 0;
}

VxkState VxkControl::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void VxkControl::SetState(const VxkState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void VxkControl::Log(VxkStream stream) {
  std::lock_guard lock(mutex_);
  // A client that keeps polling the chip would otherwise grow the log without end.
  if (streams_.size() == kLogLimit) streams_.pop_front();
  streams_.push_back(std::move(stream));
}

std::vector<VxkStream> VxkControl::Streams() const {
  std::lock_guard lock(mutex_);
  return {streams_.begin(), streams_.end()};
}

std::vector<std::vector<BYTE>> VxkControl::Written() const {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<BYTE>> written;
  for (const VxkStream& stream : streams_)
    if (stream.write) written.push_back(stream.bytes);
  return written;
}

void VxkControl::ClearStreams() {
  std::lock_guard lock(mutex_);
  streams_.clear();
}

void VxkControl::OnWrite(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  write_hook_ = std::move(hook);
}

void VxkControl::RunWriteHook() {
  // The hook is copied under the lock and called after the lock is released. The mutex is not
  // recursive, so a hook that calls Streams() or OnWrite() would deadlock if it ran inside.
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    hook = write_hook_;
  }
  if (hook) hook();
}

VxkControl& TheVxk() {
  static VxkControl control;
  return control;
}

}  // namespace orv::outside
