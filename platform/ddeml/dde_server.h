// A small DDE server for stand-in programs: it answers WM_DDE_INITIATE for its application and
// topic with its own window, hands each WM_DDE_EXECUTE string to a callback and acknowledges it
// with the status the callback gives, and answers WM_DDE_TERMINATE. The client owns the command
// block and the atoms of the initiation's answer, as in Win16 DDE.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ddeml/dde.h"

namespace orv::dde {

class ORV_API DdeServer {
public:
  // The status to acknowledge with, or nothing to leave the command unanswered for now
  // (Acknowledge answers it later).
  using Execute = std::function<std::optional<WORD>(HWND client, HGLOBAL commands, const std::string& text)>;

  DdeServer(std::string application, std::string topic, Execute execute);

  // Whether INITIATE gets an answer at all (a server that is busy starting does not answer).
  void set_answers_initiate(bool answers) { answers_initiate_ = answers; }

  // Call first from the server window's procedure; true when the message was the server's.
  bool Handle(HWND self, UINT message, WPARAM wParam, LPARAM lParam);
  void Acknowledge(HWND self, HWND client, WORD status, HGLOBAL commands);
  // Ends every open conversation (the server window is closing).
  void TerminateAll(HWND self);

  const std::vector<HWND>& clients() const { return clients_; }

private:
  bool Matches(ATOM atom, const std::string& name) const;

  std::string application_;
  std::string topic_;
  Execute execute_;
  bool answers_initiate_ = true;
  std::vector<HWND> clients_;
};

}  // namespace orv::dde
