// The store's three entries and its life as a library: the tree is read when the library is
// first loaded and written by CONFIGFLUSH and when the library is unloaded.
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "config/config_app.h"
#include "config/config_path.h"
#include "config/orvcfg.h"
#include "platform/kernel/module_definition.h"

namespace {

std::unique_ptr<CConfigApp> g_app;

DWORD NumberWidth(WORD type) {
  switch (type) {
    case CONFIG_BYTE: return 1;
    case CONFIG_WORD: return 2;
    case CONFIG_DWORD: return 4;
    default: return 0;
  }
}

// The longest text a string item can hold: its size, length + 1, must fit a WORD.
constexpr std::size_t kMaxText = 0xFFFE;

// Whether `data` holds a value that a write of `type` and `size` may read: never more than the
// caller gave.
bool ValueReadable(WORD type, LPCVOID data, WORD size) {
  switch (type) {
    case CONFIG_BYTE:
    case CONFIG_WORD:
    case CONFIG_DWORD:
      return data != nullptr && size >= NumberWidth(type);
    case CONFIG_STRING:
      return data != nullptr && strnlen(static_cast<LPCSTR>(data), kMaxText + 1) <= kMaxText;
    case CONFIG_BINARY:
      return data != nullptr || size == 0;
    default:
      return true;
  }
}

CConfigItem* NewItem(WORD type) {
  switch (type) {
    case CONFIG_BYTE: return new CConfigByte;
    case CONFIG_WORD: return new CConfigWord;
    case CONFIG_DWORD: return new CConfigDWord;
    case CONFIG_STRING: return new CConfigString;
    case CONFIG_BINARY: return new CConfigBinary;
    default: return nullptr;
  }
}

DWORD SizeToCheck(WORD type, WORD size) { return type == CONFIG_STRING ? DWORD{size} + 1 : DWORD{size}; }

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_app = std::make_unique<CConfigApp>(instance);
  g_app->LoadTree();
  return 1;
}

int Wep(int) {
  if (g_app) g_app->SaveTree();
  g_app.reset();
  return 1;
}

}  // namespace

CConfigApp* TheConfigApp() { return g_app.get(); }

extern "C" ORV_API WORD WINAPI CONFIGWRITEITEM(LPCSTR path, WORD type, LPCVOID data, WORD size) {
  CConfigPath folded_path(path);
  if (g_app == nullptr || !folded_path.valid()) return CONFIG_ERR_PATH;
  std::string_view folded = folded_path.view();
  CConfigNode& root = g_app->Root();

  if (type < CONFIG_QUERY) {
    if (CConfigItem* item = g_app->Find(path)) {
      if (item->GetType() != type) return CONFIG_ERR_TYPE;
      if (!ValueReadable(type, data, size)) return CONFIG_ERR_TYPE;
      item->SetValue(data, size);
      return item->GetSize() == SizeToCheck(type, size) ? CONFIG_OK : CONFIG_ERR_TYPE;
    }
  }
  if (type == CONFIG_DELETE) {
    g_app->TreeChanged();
    return root.DeleteItem(folded) ? CONFIG_OK : CONFIG_ERR_PATH;
  }
  if (type < CONFIG_BYTE || type > CONFIG_BINARY) return CONFIG_ERR_TYPE;
  if (!ValueReadable(type, data, size)) return CONFIG_ERR_TYPE;

  std::unique_ptr<CConfigItem> item;
  try {
    item.reset(NewItem(type));
    item->SetValue(data, size);
  } catch (const std::bad_alloc&) {
    return CONFIG_ERR_NOMEM;
  }
  if (item->GetSize() != SizeToCheck(type, size)) return CONFIG_ERR_TYPE;
  try {
    g_app->TreeChanged();  // an insertion may replace an entry
    if (!root.InsertItem(folded, item.get())) return CONFIG_ERR_PATH;
  } catch (const std::bad_alloc&) {
    return CONFIG_ERR_NOMEM;
  }
  item.release();  // the tree owns it now
  return CONFIG_OK;
}

extern "C" ORV_API WORD WINAPI CONFIGREADITEM(LPCSTR path, WORD type, LPVOID buffer, WORD size) {
  CConfigItem* item = g_app != nullptr ? g_app->Find(path) : nullptr;
  if (item == nullptr) return CONFIG_ERR_PATH;
  if (buffer == nullptr) size = 0;

  if (type < CONFIG_QUERY) {
    if (item->GetSize() > size) return CONFIG_ERR_SIZE;
    // The item writes its own width and kind; the requested type is not compared. A numeric
    // request hands the buffer over without its size, so a binary item copies nothing then.
    switch (type) {
      case CONFIG_BYTE:
      case CONFIG_WORD:
      case CONFIG_DWORD:
        item->GetValue(buffer, 0);
        return CONFIG_OK;
      case CONFIG_STRING:
      case CONFIG_BINARY:
        item->GetValue(buffer, size);
        return CONFIG_OK;
      default:
        return CONFIG_ERR_TYPE;
    }
  }
  if (type == CONFIG_QUERY) {
    if (size < 4) return CONFIG_ERR_TYPE;
    DWORD answer = MAKELONG(static_cast<WORD>(item->GetSize()), item->GetType());
    std::memcpy(buffer, &answer, sizeof answer);
    return CONFIG_OK;
  }
  if (type == CONFIG_LIST) {
    if (!item->IsNode()) return CONFIG_ERR_PATH;
    return static_cast<CConfigNode*>(item)->ListChildren(static_cast<char*>(buffer), size) ? CONFIG_OK
                                                                                           : CONFIG_ERR_SIZE;
  }
  return CONFIG_ERR_TYPE;
}

extern "C" ORV_API WORD WINAPI CONFIGFLUSH() {
  if (g_app) g_app->SaveTree();
  return 0;
}

ORV_LIBRARY(ORVCFG, LibMain, Wep,
            ORV_EXPORT(101, "CONFIGWRITEITEM", CONFIGWRITEITEM),
            ORV_EXPORT(102, "CONFIGREADITEM", CONFIGREADITEM),
            ORV_EXPORT(103, "CONFIGFLUSH", CONFIGFLUSH));
