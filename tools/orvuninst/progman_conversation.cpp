/*
 * Runs a DDE exchange as a small state machine driven by window messages. Start makes the window
 * and Initiate broadcasts for a server; the first acknowledgement fixes the server, and each
 * acknowledgement sends the next command until no entry is left. End then posts the terminate
 * message and waits for the reply, with a timer behind every wait. All ways out pass through
 * PostNcDestroy, which lowers the owner's count and deletes the object, so no member may be
 * touched once the window is destroyed.
 */
#include "tools/orvuninst/progman_conversation.h"

#include <algorithm>
#include <cstring>

#include "platform/ddeml/dde.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/task.h"
#include "platform/kernel/version.h"

namespace orv::uninst {

namespace {

constexpr char kProgman[] = "PROGMAN";
constexpr UINT kTimeoutTimer = 1;
constexpr DWORD kCommandSize = 512;
constexpr UINT kEntryFlags = CFieldList::kNoEscapes | CFieldList::kKeepWhitespace;

}  // namespace

bool IsWindows95() {
  const DWORD version = GetVersion();
  // The major version is in the low byte: 3.10 gives 3 * 256 + 10 = 778 and is below the limit,
  // 3.95 gives 863 and is above it.
  return LOBYTE(LOWORD(version)) * 256 + HIBYTE(LOWORD(version)) >= 780;
}

CProgmanConversation::CProgmanConversation(ProgmanOwner& owner, LPCSTR entries)
    : m_owner(owner), m_entries(",", entries, kEntryFlags) {}

bool CProgmanConversation::Start(ProgmanOwner& owner, LPCSTR entries) {
  // The object belongs to its window: a failed creation has already deleted it (PostNcDestroy),
  // giving the count back.
  auto* conversation = new CProgmanConversation(owner, entries);
  ++owner.open_conversations;
  if (!conversation->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 0, 0, owner.hwnd, HMENU(kWindowId))) {
    return false;
  }
  conversation->Initiate();
  return true;
}

void CProgmanConversation::Initiate() {
  const ATOM application = GlobalAddAtom(kProgman);
  const ATOM topic = GlobalAddAtom(kProgman);
  m_nState = kInitiating;
  StartWaiting();
  // SendMessage returns only after the servers have answered, so OnAck can run inside it and even
  // end the conversation. The handle is copied because this object may be gone by then;
  // IsWindow(self) has to be tested before any member is read.
  const HWND self = m_hWnd;
  ::SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, self.value(), DdeAtomsParam(application, topic));
  if (IsWindow(self) && !m_hServer && m_nState == kInitiating && !IsWindows95()) {
    WinExec("Progman", SW_SHOWMINNOACTIVE);
    if (IsWindow(self)) ::SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, self.value(), DdeAtomsParam(application, topic));
  }
  GlobalDeleteAtom(application);
  GlobalDeleteAtom(topic);
}

LRESULT CProgmanConversation::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DDE_ACK:
      OnAck(HWND(wParam), lParam);
      return 0;
    case WM_DDE_TERMINATE:
      OnTerminate(HWND(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTimeoutTimer) {
        OnTimeout();
        return 0;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CProgmanConversation::OnAck(HWND sender, LPARAM lParam) {
  if (m_nState == kInitiating) {
    if (m_hServer) return;  // a second server answering
    m_hServer = sender;
    // The acknowledgement of an initiate carries atoms of its own, which the receiver deletes;
    // Initiate deletes the two it made itself.
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
  } else if (m_nState != kWaitingAck) {
    return;
  }
  if (sender != m_hServer) return;
  if (m_nState == kWaitingAck && m_hCommand) {
    // The server is finished with the command once it acknowledges it, so the memory is released
    // here. The acknowledgement's status is not looked at: a refused command also leads on to the
    // next entry.
    GlobalFree(m_hCommand);
    m_hCommand = nullptr;
  }
  if (!SendNextCommand()) End();
}

bool CProgmanConversation::SendNextCommand() {
  // An entry without a group name has no command; the next one is sent instead.
  while (m_nNext < m_entries.Count()) {
    const CFieldList entry("#", m_entries.FieldAt(m_nNext++), kEntryFlags);
    const std::string group = entry.FieldAt(0, "");
    const std::string item = entry.FieldAt(1, "");
    if (group.empty()) continue;
    m_nState = kSending;
    char command[kCommandSize];
    if (!item.empty()) {
      // The entry "Main#Tool" becomes "[ShowGroup(Main,1)] [DeleteItem(Tool)]", since DeleteItem
      // works on the active group; "Main" alone becomes "[DeleteGroup(Main)]".
      FormatBounded(command, sizeof command, IsWindows95() ? "[ShowGroup(%s,2)] " : "[ShowGroup(%s,1)] ", group.c_str());
      const std::size_t used = std::strlen(command);
      FormatBounded(command + used, sizeof command - used, "[DeleteItem(%s)]", item.c_str());
    } else {
      FormatBounded(command, sizeof command, "[DeleteGroup(%s)]", group.c_str());
    }
    m_hCommand = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, kCommandSize);
    if (char* bytes = static_cast<char*>(GlobalLock(m_hCommand))) {
      lstrcpyn(bytes, command, kCommandSize);
      GlobalUnlock(m_hCommand);
    }
    m_nState = kWaitingAck;
    StartWaiting();
    if (!::PostMessage(m_hServer, WM_DDE_EXECUTE, m_hWnd.value(), DdeExecuteParam(m_hCommand))) {
      // A command that was not posted still belongs to this side. Clearing the handle keeps
      // PostNcDestroy from freeing it a second time.
      GlobalFree(m_hCommand);
      m_hCommand = nullptr;
      return false;
    }
    return true;
  }
  return false;
}

// Setting a timer that is already running restarts it, so every command gets the full wait.
void CProgmanConversation::StartWaiting() { SetTimer(kTimeoutTimer, kTimeoutMs); }

// Says goodbye to the server; the window goes when the server answers (or the wait runs out).
void CProgmanConversation::End() {
  // In this state OnAck ignores late acknowledgements and OnTimeout does not post a second
  // terminate message.
  m_nState = kEnded;
  if (m_hServer && ::PostMessage(m_hServer, WM_DDE_TERMINATE, m_hWnd.value(), 0)) {
    StartWaiting();
    return;
  }
  DestroyWindow();
}

void CProgmanConversation::OnTerminate(HWND sender) {
  if (sender != m_hServer) return;
  // Read before DestroyWindow, which deletes this object and m_owner with it.
  const HWND main = m_owner.hwnd;
  DestroyWindow();
  BringWindowToTop(main);
}

void CProgmanConversation::OnTimeout() {
  KillTimer(kTimeoutTimer);
  if (m_nState != kEnded && m_hServer) ::PostMessage(m_hServer, WM_DDE_TERMINATE, m_hWnd.value(), 0);
  m_nState = kEnded;
  DestroyWindow();
}

void CProgmanConversation::PostNcDestroy() {
  // Still set when the window goes before the last command was acknowledged.
  if (m_hCommand) GlobalFree(m_hCommand);
  m_owner.open_conversations = std::max(0, m_owner.open_conversations - 1);
  delete this;
}

}  // namespace orv::uninst
