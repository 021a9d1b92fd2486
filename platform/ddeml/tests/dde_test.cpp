// The DDE server helper against a client window of the test: initiation by application and
// topic, commands handed over and acknowledged now or later, and the end of a conversation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ddeml/dde_server.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::dde::DdeServer;

struct Received {
  UINT message;
  HWND from;
  LPARAM lParam;
};
// Filled by ClientProc in order of arrival. It is global because a window procedure has no access
// to the fixture.
std::vector<Received> g_client_log;
DdeServer* g_server = nullptr;

LRESULT CALLBACK ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The lower bound is exclusive: Initiate broadcasts, so the client window can receive its own
  // INITIATE, which must not count as an answer.
  if (message > WM_DDE_INITIATE && message <= WM_DDE_LAST) {
    g_client_log.push_back({message, HWND(wParam), lParam});
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ServerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is null while the windows are being created, so those messages take the default
  // path.
  if (g_server != nullptr && g_server->Handle(hwnd, message, wParam, lParam)) return 0;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class DdeTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // The log outlives a single test, so entries from the one before are dropped here.
    g_client_log.clear();
    WNDCLASS window_class{};
    window_class.lpfnWndProc = ClientProc;
    window_class.lpszClassName = "DdeClient";
    RegisterClass(&window_class);
    window_class.lpfnWndProc = ServerProc;
    window_class.lpszClassName = "DdeServer";
    RegisterClass(&window_class);
    client_ = CreateWindow("DdeClient", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    server_window_ = CreateWindow("DdeServer", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // The server is a local of the test body and is already destroyed by now. Clearing the pointer
    // before the base teardown keeps late window messages away from it.
    g_server = nullptr;
    HeadlessSessionTest::TearDown();
  }
  // A null name becomes atom 0, the wildcard. The broadcast is sent, not posted, so the answer is
  // already in the log on return and the atoms can be deleted straight away. Only the references
  // added here are released; those the server adds for its ACK remain.
  void Initiate(const char* application, const char* topic) {
    const ATOM a = application ? GlobalAddAtom(application) : 0;
    const ATOM t = topic ? GlobalAddAtom(topic) : 0;
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client_.value(), DdeAtomsParam(a, t));
    if (a) GlobalDeleteAtom(a);
    if (t) GlobalDeleteAtom(t);
  }
  // The block holds 512 bytes, so the text may have at most 511 characters. The test keeps
  // ownership and frees the block once the server is done with it.
  HGLOBAL Commands(const char* text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 512);
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    return block;
  }

  HWND client_;
  HWND server_window_;
};

TEST_F(DdeTest, InitiateIsAnsweredForItsNamesInAnyCaseOrForAny) {
  DdeServer server("PROGMAN", "PROGMAN", nullptr);
  g_server = &server;
  // One matching name is not enough: the topic fits here, but the application does not.
  Initiate("other", "PROGMAN");
  EXPECT_TRUE(g_client_log.empty());
  Initiate("progman", "Progman");
  ASSERT_EQ(g_client_log.size(), 1u);
  EXPECT_EQ(g_client_log[0].message, UINT{WM_DDE_ACK});
  EXPECT_EQ(g_client_log[0].from, server_window_);
  // The answer's atoms are the server's names (spelt as the atom table first saw them).
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), LOWORD(g_client_log[0].lParam));
  // Both halves hold the same atom because application and topic share one name.
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), HIWORD(g_client_log[0].lParam));
  // Two wildcards match too. The client is now answered a second time, yet the list checked at the
  // end still holds it once.
  Initiate(nullptr, nullptr);
  EXPECT_EQ(g_client_log.size(), 2u);
  server.set_answers_initiate(false);
  Initiate("PROGMAN", "PROGMAN");
  EXPECT_EQ(g_client_log.size(), 2u);
  EXPECT_EQ(server.clients(), std::vector<HWND>{client_});
}

TEST_F(DdeTest, ExecuteGoesToTheCallbackAndIsAcknowledgedWithItsStatus) {
  std::vector<std::string> seen;
  HGLOBAL held;
  DdeServer server("PROGMAN", "PROGMAN", [&](HWND, HGLOBAL commands, const std::string& text) -> std::optional<WORD> {
    seen.push_back(text);
    if (text == "[later]") {
      held = commands;
      return std::nullopt;
    }
    return text == "[good]" ? WORD{DDE_FACK} : WORD{0};
  });
  g_server = &server;
  Initiate("PROGMAN", "PROGMAN");
  // Drops the ACK of the initiation, so that entry 0 is the answer to the first command.
  g_client_log.clear();
  HGLOBAL good = Commands("[good]");
  PostMessage(server_window_, WM_DDE_EXECUTE, client_.value(), DdeExecuteParam(good));
  HGLOBAL bad = Commands("[bad]");
  PostMessage(server_window_, WM_DDE_EXECUTE, client_.value(), DdeExecuteParam(bad));
  HGLOBAL later = Commands("[later]");
  PostMessage(server_window_, WM_DDE_EXECUTE, client_.value(), DdeExecuteParam(later));
  PumpUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"[good]", "[bad]", "[later]"}));
  // Three commands ran but only two were answered; "[later]" returned no status.
  ASSERT_EQ(g_client_log.size(), 2u);
  EXPECT_EQ(g_client_log[0].lParam, DdeAckParam(DDE_FACK, good.value()));
  EXPECT_EQ(DdeCommandsOf(g_client_log[1].lParam), bad);
  EXPECT_EQ(LOWORD(g_client_log[1].lParam), 0);
  // The callback kept the block handle, which is what lets the client match this late ACK to its
  // command.
  server.Acknowledge(server_window_, client_, DDE_FACK, held);
  PumpUntilIdle();
  ASSERT_EQ(g_client_log.size(), 3u);
  EXPECT_EQ(DdeCommandsOf(g_client_log[2].lParam), later);
  // Freed only after the last ACK has been checked, since the handles identify the commands until
  // then.
  for (HGLOBAL block : {good, bad, later}) GlobalFree(block);
}

TEST_F(DdeTest, TerminateIsAnsweredOnceAndEndsTheConversation) {
  DdeServer server("PROGMAN", "PROGMAN", nullptr);
  g_server = &server;
  Initiate("PROGMAN", "PROGMAN");
  g_client_log.clear();
  PostMessage(server_window_, WM_DDE_TERMINATE, client_.value(), 0);
  PumpUntilIdle();
  ASSERT_EQ(g_client_log.size(), 1u);
  EXPECT_EQ(g_client_log[0].message, UINT{WM_DDE_TERMINATE});
  EXPECT_TRUE(server.clients().empty());
  // A terminate from a window that has no conversation is not answered.
  PostMessage(server_window_, WM_DDE_TERMINATE, client_.value(), 0);
  // The first TERMINATE removed the client from the list, so this second one must leave the log at
  // one entry.
  PumpUntilIdle();
  EXPECT_EQ(g_client_log.size(), 1u);
}

}  // namespace
