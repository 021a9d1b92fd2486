// What MessageBox asks and how it is answered in a session without a user: tests set a policy
// and read back what was asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/wintypes_user.h"

namespace orv::user {

struct MessageBoxRequest {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type = 0;
};

using MessageBoxPolicy = std::function<int(const MessageBoxRequest&)>;

// A null policy answers with the box's default button, unless a user sees the screen (the x11
// presenter): then the box is shown and answered by the user.
ORV_API void SetMessageBoxPolicy(MessageBoxPolicy policy);
// Shows the box as a modal dialog and answers with the button pressed in it.
ORV_API int ShowMessageBox(const MessageBoxRequest& request);
// The policy that shows the real box in any session, so that a test can press its buttons.
inline int (*const kShowMessageBox)(const MessageBoxRequest&) = &ShowMessageBox;
ORV_API std::vector<MessageBoxRequest> MessageBoxLog();
ORV_API void ClearMessageBoxLog();
// The button a box of this type answers with when Enter is pressed.
ORV_API int DefaultAnswer(UINT type);

}  // namespace orv::user
