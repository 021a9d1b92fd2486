// Dialog templates (RT_DIALOG) in the Windows 3.1 layout, as the resource compiler writes them
// and programs build them in memory: the dialog's style, place, menu, class, caption and font,
// then its controls. The layout is in docs/resource-scripts.md.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace orv::user {

// An id-or-name field: an ordinal, a name, or neither.
struct TemplateName {
  std::optional<WORD> id;
  std::string name;
  bool empty() const { return !id && name.empty(); }
};

struct DialogItemTemplate {
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  DWORD style = 0;
  std::string class_name;  // the standard classes' ordinals are given by name ("BUTTON")
  TemplateName text;       // an ordinal names a resource (the icon of an SS_ICON static)
  std::vector<std::byte> creation_data;
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  TemplateName menu;
  TemplateName window_class;  // a name; empty: the dialog class
  std::string caption;
  bool has_font = false;  // DS_SETFONT
  WORD point_size = 0;
  std::string face;
  std::vector<DialogItemTemplate> items;
};

// Null when the bytes do not hold a whole template (cut short, an unknown standard class).
ORV_API std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::byte> bytes);

// Dialogs from template bytes of known size (damaged ones fail: null, or -1 for the modal one).
ORV_API HWND CreateDialogFromBytes(HINSTANCE instance, std::span<const std::byte> bytes, HWND owner,
                                   DLGPROC proc, LPARAM param);
ORV_API int DialogBoxFromBytes(HINSTANCE instance, std::span<const std::byte> bytes, HWND owner,
                               DLGPROC proc, LPARAM param);
// The same from a parsed template; MessageBox builds its box this way.
ORV_API HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                                      DLGPROC proc, LPARAM param);
ORV_API int DialogBoxFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                                  DLGPROC proc, LPARAM param);

}  // namespace orv::user
