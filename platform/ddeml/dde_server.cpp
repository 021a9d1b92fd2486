/*
 * Keeps the server side of DDE conversations for a window that passes its messages to Handle. An
 * INITIATE that matches both names records the client and is answered at once with a sent ACK;
 * EXECUTE and TERMINATE are answered with posted messages. The client list is the only state that
 * changes with the conversations, and it decides whether a TERMINATE gets an answer. A callback
 * that returns no status leaves its command open until the owner calls Acknowledge with the same
 * block handle.
 */
#include "platform/ddeml/dde_server.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/lstr.h"

namespace orv::dde {

DdeServer::DdeServer(std::string application, std::string topic, Execute execute)
    : application_(std::move(application)), topic_(std::move(topic)), execute_(std::move(execute)) {}

bool DdeServer::Matches(ATOM atom, const std::string& name) const {
  if (atom == 0) return true;  // any application or topic
  char text[256] = "";
  GlobalGetAtomName(atom, text, sizeof text);
  return lstrcmpi(text, name.c_str()) == 0;
}

bool DdeServer::Handle(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND client(wParam);
  switch (message) {
    case WM_DDE_INITIATE: {
      if (client == self || !answers_initiate_) return true;
      if (!Matches(LOWORD(lParam), application_) || !Matches(HIWORD(lParam), topic_)) return true;
      // A client that initiates twice gets two ACKs but is listed once, so TerminateAll posts it a
      // single TERMINATE.
      if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
      const ATOM application = GlobalAddAtom(application_.c_str());
      const ATOM topic = GlobalAddAtom(topic_.c_str());
      SendMessage(client, WM_DDE_ACK, self.value(), DdeAtomsParam(application, topic));
      return true;
    }
    case WM_DDE_EXECUTE: {
      const HGLOBAL commands = DdeCommandsOf(lParam);
      std::string text;
      if (const char* bytes = static_cast<const char*>(GlobalLock(commands))) {
        // The length is bounded by the block's size, so a string without a NUL ends with the
        // block.
        text.assign(bytes, strnlen(bytes, GlobalSize(commands)));
        GlobalUnlock(commands);
      }
      // Without a callback the status is 0, which tells the client that the command was not
      // processed.
      const std::optional<WORD> status = execute_ ? execute_(client, commands, text) : WORD{0};
      if (status) Acknowledge(self, client, *status, commands);
      return true;
    }
    case WM_DDE_TERMINATE: {
      auto known = std::find(clients_.begin(), clients_.end(), client);
      // Ignoring unknown windows stops the exchange: a client's reply to our own TERMINATE finds
      // no entry and is not answered again.
      if (known == clients_.end()) return true;
      clients_.erase(known);
      PostMessage(client, WM_DDE_TERMINATE, self.value(), 0);
      return true;
    }
    default:
      // The remaining DDE messages, such as WM_DDE_REQUEST, are claimed without a reply and so do
      // not reach the default procedure.
      return message >= WM_DDE_FIRST && message <= WM_DDE_LAST;
  }
}

void DdeServer::Acknowledge(HWND self, HWND client, WORD status, HGLOBAL commands) {
  PostMessage(client, WM_DDE_ACK, self.value(), DdeAckParam(status, commands.value()));
}

void DdeServer::TerminateAll(HWND self) {
  for (HWND client : clients_) PostMessage(client, WM_DDE_TERMINATE, self.value(), 0);
  clients_.clear();
}

}  // namespace orv::dde
