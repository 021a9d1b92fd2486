/*
 * Calls the registrars of the standard controls, dialogs and menus in turn, and offers a helper
 * that turns its arguments into a system class record owned by the window manager.
 */
#include "platform/user/controls.h"

#include "platform/user/window_manager.h"

namespace orv::user {

void RegisterSystemClasses() {
  // One line per control, added with the control's file.
  RegisterListBoxClass(), RegisterComboBoxClass();
  RegisterDialogClass();
  RegisterEditClass();
  RegisterButtonClass(), RegisterStaticClass(), RegisterScrollBarClass();
  RegisterMenuClass();
}

}  // namespace orv::user

namespace orv::user {

void RegisterSystemClass(const char* name, UINT style, WNDPROC proc, int window_extra, HCURSOR cursor,
                         HBRUSH background) {
  auto window_class = std::make_unique<WindowClass>();
  window_class->name = name;
  // Added whatever style the caller passes, so modules other than the registering one can find the
  // class.
  window_class->style = style | CS_GLOBALCLASS;
  window_class->proc = proc;
  // Controls using DispatchToState need at least sizeof(State*) here, or their state pointer is
  // not stored.
  window_class->window_extra = window_extra;
  window_class->cursor = cursor;
  window_class->background = background;
  window_class->system = true;
  // Ownership moves here, so every field is set before this call.
  WM().AddClass(std::move(window_class));
}

}  // namespace orv::user
