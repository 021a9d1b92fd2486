// The standard controls and the dialog manager's classes, registered for every module when the
// display starts.
#pragma once

#include "platform/user/user.h"

namespace orv::user {

// Each registers its class (system classes: any module may create them).
void RegisterButtonClass();     // button.cpp
void RegisterStaticClass();     // static.cpp
void RegisterEditClass();       // edit.cpp
void RegisterListBoxClass();    // listbox.cpp
void RegisterComboBoxClass();   // combo.cpp
void RegisterScrollBarClass();  // scroll.cpp
void RegisterDialogClass();     // dialog.cpp ("#32770")
void RegisterMenuClass();       // menu.cpp (popup menus, "#32768")

void RegisterSystemClasses();

// A class every module may create windows of; its instance is none.
void RegisterSystemClass(const char* name, UINT style, WNDPROC proc, int window_extra, HCURSOR cursor,
                         HBRUSH background);

}  // namespace orv::user
