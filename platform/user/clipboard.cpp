// The clipboard of the session: who has it open, who owns its contents, the data of each format,
// and the text formats that stand in for each other.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/ansi.h"
#include "platform/kernel/atom.h"
#include "platform/kernel/global.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"
#include "platform/user/window_manager.h"

namespace orv::user {

namespace {

// Holds the session's clipboard as an ordered list of formats and their data. A program opens it,
// empties it to become the owner, sets data and closes it. An entry without data is a promise that
// DataOf keeps on demand, by sending WM_RENDERFORMAT to the owner or by converting the other text
// form. The board frees the data it replaces or empties, private formats excepted. Sent messages
// can change the list through SetClipboardData, so pointers to entries must be looked up again
// after them.
constexpr UINT kFirstRegistered = 0xC000;

struct Entry {
  UINT format;
  HANDLE data;     // none: the owner renders it when asked
  bool converted;  // made from the other text format, not set by anybody
};

struct Clipboard {
  bool open = false;
  HWND open_window;
  Task* open_task = nullptr;
  HWND owner;
  // While set, SetClipboardData accepts data even if the board is not open.
  bool rendering = false;  // the owner is answering WM_RENDERFORMAT
  std::vector<Entry> entries;
};

std::unique_ptr<Clipboard> g_clipboard;

Clipboard& Board() {
  if (!g_clipboard) {
    g_clipboard = std::make_unique<Clipboard>();
    Session& session = Session::Get();
    // Without this, a task that exits with the clipboard open would keep it closed to the others
    // for the rest of the session.
    session.OnTaskExit([](Task& task) {
      if (g_clipboard && g_clipboard->open && g_clipboard->open_task == &task)
        g_clipboard->open = false;
    });
    // Dropping the board lets the next call to Board make a new one and register both handlers
    // again.
    session.OnEnd([] { g_clipboard.reset(); });
  }
  return *g_clipboard;
}

bool IsGdiFormat(UINT format) {
  return format == CF_BITMAP || format == CF_PALETTE || format == CF_DSPBITMAP ||
         (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
}

bool IsPrivateFormat(UINT format) {
  return format == CF_OWNERDISPLAY || (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST);
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT; }
UINT OtherText(UINT format) { return format == CF_TEXT ? CF_OEMTEXT : CF_TEXT; }

void FreeData(UINT format, HANDLE data) {
  // The handle of a private format need not be a global block or a GDI object, so freeing it is
  // left to the owner.
  if (!data || IsPrivateFormat(format)) return;
  if (IsGdiFormat(format)) {
    DeleteObject(HGDIOBJ(data));
  } else {
    GlobalFree(HGLOBAL(data));
  }
}

Entry* Find(Clipboard& board, UINT format) {
  auto found = std::find_if(board.entries.begin(), board.entries.end(),
                            [format](const Entry& entry) { return entry.format == format; });
  // The pointer goes into the vector and is lost when an entry is added.
  return found != board.entries.end() ? &*found : nullptr;
}

// Text of one form copied into a new block of the other (ANSI and the OEM code page).
HANDLE ConvertText(HGLOBAL source, UINT to) {
  DWORD size = GlobalSize(source);
  const char* text = static_cast<const char*>(GlobalLock(source));
  if (text == nullptr) return nullptr;
  // Bounded by the block's size, since the text may lack its terminating zero. The conversion maps
  // byte to byte, so "abc" needs a block of 4.
  std::size_t length = strnlen(text, size);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(length + 1));
  char* out = static_cast<char*>(GlobalLock(copy));
  if (out != nullptr) {
    if (to == CF_OEMTEXT) {
      AnsiToOemBuff(text, out, static_cast<UINT>(length));
    } else {
      OemToAnsiBuff(text, out, static_cast<UINT>(length));
    }
    out[length] = '\0';
    GlobalUnlock(copy);
    AdoptGlobal(copy);
  }
  GlobalUnlock(source);
  return out != nullptr ? HANDLE(copy) : HANDLE();
}

// The data of a format, rendered or converted when nobody has made it yet.
HANDLE DataOf(Clipboard& board, UINT format) {
  Entry* entry = Find(board, format);
  // Covers a request made before CloseClipboard has added the other text form.
  if (entry == nullptr && IsText(format) && Find(board, OtherText(format)) != nullptr) {
    board.entries.push_back({format, {}, true});
    entry = &board.entries.back();
  }
  if (entry == nullptr) return nullptr;
  if (entry->data) return entry->data;
  if (entry->converted) {
    // This goes one level deep: a converted entry is added beside a form somebody set, so the two
    // are not both converted. Getting the source may send a message, hence the new lookup below.
    HANDLE source = DataOf(board, OtherText(format));
    entry = Find(board, format);
    if (entry == nullptr || !source) return nullptr;
    entry->data = ConvertText(HGLOBAL(source), format);
    return entry->data;
  }
  // With the owner's window gone, nobody can keep the promise.
  if (!IsWindow(board.owner)) return nullptr;
  board.rendering = true;
  SendMessage(board.owner, WM_RENDERFORMAT, format, 0);
  board.rendering = false;
  // The owner answers by calling SetClipboardData, which fills the entry or, if the list was
  // emptied meanwhile, adds a new one.
  entry = Find(board, format);
  return entry != nullptr ? entry->data : HANDLE();
}

}  // namespace

}  // namespace orv::user

using namespace orv::user;

BOOL WINAPI OpenClipboard(HWND hwnd) {
  Clipboard& board = Board();
  // Opening again from the same window and task succeeds but is not counted: a single
  // CloseClipboard closes it.
  if (board.open)
    return board.open_window == hwnd && board.open_task == orv::Scheduler::Current() ? TRUE : FALSE;
  board.open = true;
  board.open_window = hwnd;
  board.open_task = orv::Scheduler::Current();
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& board = Board();
  if (!board.open) return FALSE;
  board.open = false;
  board.open_window = nullptr;
  board.open_task = nullptr;
  // Each text form is offered in the other as well, made when first asked for.
  for (UINT format : {static_cast<UINT>(CF_TEXT), static_cast<UINT>(CF_OEMTEXT)}) {
    // With only CF_TEXT set, the first pass adds CF_OEMTEXT and the second finds both and adds
    // nothing.
    if (Find(board, format) != nullptr && Find(board, OtherText(format)) == nullptr) {
      board.entries.push_back({OtherText(format), {}, true});
    }
  }
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& board = Board();
  if (!board.open) return FALSE;
  // Sent while the entries still exist, so that the owner can release what it keeps for private
  // formats.
  if (IsWindow(board.owner)) SendMessage(board.owner, WM_DESTROYCLIPBOARD, 0, 0);
  std::vector<Entry> gone = std::move(board.entries);
  board.entries.clear();
  for (const Entry& entry : gone) FreeData(entry.format, entry.data);
  // Ownership passes to the window given to OpenClipboard. If that was null there is no owner, and
  // promised data cannot be rendered.
  board.owner = board.open_window;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& board = Board();
  if ((!board.open && !board.rendering) || format == 0) return nullptr;
  // Global blocks are adopted here; GDI objects and private handles are not global memory and are
  // left alone.
  if (data && !IsGdiFormat(format) && !IsPrivateFormat(format)) orv::AdoptGlobal(HGLOBAL(data));
  if (Entry* entry = Find(board, format)) {
    // Setting the same handle again must not free the data that is about to be stored.
    if (entry->data != data) FreeData(format, entry->data);
    *entry = {format, data, false};
  } else {
    board.entries.push_back({format, data, false});
  }
  // A converted text form is made again from the new text.
  if (IsText(format)) {
    // The entry stays in the list, so its place in the enumeration holds; without data it is
    // converted again at the next request.
    if (Entry* other = Find(board, OtherText(format)); other != nullptr && other->converted) {
      FreeData(other->format, other->data);
      other->data = nullptr;
    }
  }
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& board = Board();
  if (!board.open) return nullptr;
  return DataOf(board, format);
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& board = Board();
  if (Find(board, format) != nullptr) return TRUE;
  return IsText(format) && Find(board, OtherText(format)) != nullptr ? TRUE : FALSE;
}

UINT WINAPI EnumClipboardFormats(UINT format) {
  Clipboard& board = Board();
  if (!board.open) return 0;
  // Zero starts the enumeration, and the last or an unknown format ends it: entries 1 and 7 give
  // 1, then 7, then 0.
  if (format == 0) return board.entries.empty() ? 0 : board.entries.front().format;
  for (std::size_t i = 0; i + 1 < board.entries.size(); ++i) {
    if (board.entries[i].format == format) return board.entries[i + 1].format;
  }
  return 0;
}

int WINAPI CountClipboardFormats() { return static_cast<int>(Board().entries.size()); }

HWND WINAPI GetClipboardOwner() {
  Clipboard& board = Board();
  return IsWindow(board.owner) ? board.owner : HWND();
}

HWND WINAPI GetOpenClipboardWindow() {
  Clipboard& board = Board();
  return board.open ? board.open_window : HWND();
}

UINT WINAPI RegisterClipboardFormat(LPCSTR name) { return orv::RegisterName(name); }

int WINAPI GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  if (format < kFirstRegistered) return 0;
  return static_cast<int>(orv::RegisteredNames().GetName(static_cast<ATOM>(format), buffer, size));
}

int WINAPI GetPriorityClipboardFormat(UINT* formats, int count) {
  Clipboard& board = Board();
  // 0 means an empty clipboard, while -1 below means that it has data but none of the wanted
  // formats.
  if (board.entries.empty()) return 0;
  for (int i = 0; formats != nullptr && i < count; ++i) {
    if (IsClipboardFormatAvailable(formats[i])) return formats[i];
  }
  return -1;
}
