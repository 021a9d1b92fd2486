// CProgmanConversation: one DDE conversation with Program Manager that deletes the groups and
// items of a removed package, one command per entry, each sent after the previous one was
// acknowledged. It lives in an invisible child window (id FE00h) of the de-installer's main
// window and deletes itself when the window is gone. A conversation that gets no answer for
// 10 s ends itself, so the main window can always close.
#pragma once

#include <string>

#include "platform/classlib/wnd.h"
#include "tools/orvuninst/field_list.h"

namespace orv::uninst {

// The main window a conversation belongs to and its count of conversations still open, which
// holds its closing back while above 0. It outlives its conversations.
struct ProgmanOwner {
  HWND hwnd;
  int open_conversations = 0;
};

// The system counts as Windows 95 from version 3.12 (780) on.
bool IsWindows95();

class CProgmanConversation : public CWnd {
public:
  enum : UINT { kWindowId = 0xFE00 };
  enum State { kEnded = 0, kInitiating = 2, kSending = 3, kWaitingAck = 4 };
  static constexpr UINT kTimeoutMs = 10000;

  // Starts a conversation for the entry keys joined by ","; it lives until its window is gone.
  // False (and nothing open) when its window cannot be made.
  static bool Start(ProgmanOwner& owner, LPCSTR entries);

  void Initiate();
  State state() const { return m_nState; }
  HWND server() const { return m_hServer; }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

private:
  CProgmanConversation(ProgmanOwner& owner, LPCSTR entries);

  void OnAck(HWND sender, LPARAM lParam);
  void OnTerminate(HWND sender);
  void OnTimeout();
  // Sends the next entry's command; false when none is left.
  bool SendNextCommand();
  void End();
  void StartWaiting();

  ProgmanOwner& m_owner;
  CFieldList m_entries;
  int m_nNext = 0;
  HWND m_hServer;
  HGLOBAL m_hCommand;  // the command waiting for its acknowledgement
  State m_nState = kEnded;
};

}  // namespace orv::uninst
