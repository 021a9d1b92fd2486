// RemoveMessages: purging a window's queued notifications, keeping the others in their order.
#include <vector>

#include "drivers/vtext/vexatti/vexatti_state.h"
#include "platform/user/user.h"

namespace vexatti {

// Takes the window's messages of one kind off the queue first and posts the kept ones back
// afterwards; posting inside the loop would make it fetch them again without end. A wParam of 0
// drops them all.
WORD RemoveMessages(HWND hWnd, UINT uMessage, WPARAM wParam, WORD wPage) {
  std::vector<MSG> kept;
  MSG msg;
  while (PeekMessage(&msg, hWnd, uMessage, uMessage, PM_REMOVE | PM_NOYIELD)) {
    if (wParam == 0 || (msg.wParam == wParam && LOWORD(static_cast<DWORD_PTR>(msg.lParam)) == wPage)) continue;
    dprintf(4, "neccessary message found %d", static_cast<int>(kept.size()));
    kept.push_back(msg);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    PostMessage(kept[i].hwnd, kept[i].message, kept[i].wParam, kept[i].lParam);
    dprintf(4, "Message %d resend (posted)", static_cast<int>(i));
  }
  return 0;
}

}  // namespace vexatti
