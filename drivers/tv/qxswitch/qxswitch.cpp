// QXSWITCH.DLL: the board's owner and each client's saved state.
#include "drivers/tv/qxswitch/qxswitch.h"

#include <string>

#include "config/orvcfg.h"
#include "devmgr/qxdrv.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"

namespace {

// Passes one board between two drivers by keeping, for each, its save and restore procedures and a
// global memory block with its last saved state. OPEN fills a client's slot and takes a first
// snapshot, SWITCHTO saves the present owner into its block and restores the newcomer from its
// own, and CLOSE frees the block and empties the slot. A client must therefore pass OPEN before
// SWITCHTO accepts it. The exported calls share the owner and the slots, and return QX_OK without
// acting while the switch setting read at load is 0.
struct Client {
  bool registered = false;
  SWITCHSAVEPROC save = nullptr;
  SWITCHRESTOREPROC restore = nullptr;
  HGLOBAL block = nullptr;
  bool saved = false;
};

Client g_clients[2];
// Type number of the client that holds the board; 0 is neither client, so the first SWITCHTO has
// nobody to save.
WORD g_owner = 0;
WORD g_doSwitch = 0;
WORD g_errorTalk = 0;

// A setting that cannot be read counts as 0, which leaves switching and tracing off.
WORD ReadWord(const char* path) {
  WORD value = 0;
  if (CONFIGREADITEM(path, CONFIG_WORD, &value, sizeof value) != CONFIG_OK) value = 0;
  return value;
}

void Trace(const char* function, const std::string& text) {
  if (g_errorTalk == 0) return;
  OutputDebugString(("\tSwitch: " + std::string(function) + ": " + text + "\n").c_str());
}

// Anything but TV is called VCD, so callers pass only a type that Find has accepted.
const char* TypeName(WORD type) { return type == SWITCH_TYPE_TV ? "TV" : "VCD"; }

Client* Find(WORD type) {
  // Types start at 1 and the slots at 0: TV (1) uses slot 0, VCD (2) slot 1, and type 0 gives
  // null.
  return type == SWITCH_TYPE_TV || type == SWITCH_TYPE_VCD ? &g_clients[type - 1] : nullptr;
}

// Saves the client's state into its block; false when the block cannot be locked.
bool Save(WORD type, Client& client, WORD mode) {
  if (client.save == nullptr) {
    Trace("SWITCHTO", "Pointer to save function is NULL. Old state (" + std::to_string(type) +
                          ") was not saved.");
    return true;
  }
  // The block is moveable, so its address holds only between lock and unlock; the procedure must
  // not keep the pointer.
  void* data = GlobalLock(client.block);
  if (data == nullptr) {
    Trace("SWITCHTO", "Could not lock data block.");
    return false;
  }
  client.save(data, mode);
  GlobalUnlock(client.block);
  client.saved = true;
  return true;
}

// False when the saved state could not be given back (its block or the procedure failed).
bool Restore(WORD type, Client& client) {
  if (!client.saved) {
    Trace("SWITCHTO", std::string("(") + TypeName(type) + ") There is nothing to restore...");
    return true;
  }
  if (client.restore == nullptr) {
    Trace("SWITCHTO", "Pointer to restore function is NULL.\n\tThe state " + std::to_string(type) +
                          " remains unchanged.");
    return true;
  }
  void* data = GlobalLock(client.block);
  if (data == nullptr) {
    Trace("SWITCHTO", "Could not lock data block.");
    return false;
  }
  const WORD result = client.restore(data);
  GlobalUnlock(client.block);
  return result == QX_OK;
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  g_doSwitch = ReadWord("\\hardware\\devices\\common\\switch");
  g_errorTalk = ReadWord("\\hardware\\devices\\common\\talk");
  return 1;
}

int Wep(int) {
  for (Client& client : g_clients) {
    if (client.block != nullptr) GlobalFree(client.block);
    client = Client{};
  }
  g_owner = 0;
  return 1;
}

}  // namespace

WORD OPEN(WORD type, SWITCHSAVEPROC save, SWITCHRESTOREPROC restore) {
  if (g_doSwitch == 0) return QX_OK;
  if (save == nullptr || restore == nullptr) return QX_ERROR_FAILED;
  Client* client = Find(type);
  if (client == nullptr) {
    Trace("OPEN", "Unsupported switch type " + std::to_string(type) + ".");
    return QX_ERROR_FAILED;
  }
  if (client->registered) {
    Trace("OPEN", std::string("The ") + TypeName(type) + " device is already logged to the switch DLL.");
    return QX_ERROR_FAILED;
  }
  // A null block makes the procedure report its size without saving, so it is called twice here:
  // once to measure, once to fill.
  const WORD size = save(nullptr, SWITCH_SAVE_ONLY);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) {
    Trace("OPEN", "Could not allocate memory (" + std::to_string(size) + " byte).");
    return QX_ERROR_FAILED;
  }
  void* data = GlobalLock(block);
  if (data == nullptr) {
    Trace("OPEN", "Could not lock data block.");
    GlobalFree(block);
    return QX_ERROR_FAILED;
  }
  client->save = save;
  client->restore = restore;
  client->block = block;
  client->registered = true;
  save(data, SWITCH_SAVE_ONLY);
  GlobalUnlock(block);
  // The snapshot counts as saved state, so the client's first SWITCHTO restores what it had when
  // it opened.
  client->saved = true;
  return QX_OK;
}

WORD CLOSE(WORD type) {
  if (g_doSwitch == 0) return QX_OK;
  Client* client = Find(type);
  if (client == nullptr || !client->registered) {
    Trace("CLOSE", client == nullptr
                       ? "Unsupported switch type " + std::to_string(type) + "."
                       : std::string("The ") + TypeName(type) +
                             " devcie is already disconnected from the switch DLL.");
    return QX_ERROR_FAILED;
  }
  if (client->block != nullptr) GlobalFree(client->block);
  *client = Client{};
  return QX_OK;
}

WORD SWITCHTO(WORD type) {
  if (g_doSwitch == 0) return QX_OK;
  if (type == g_owner) return QX_OK;
  Client* client = Find(type);
  // An unknown type would take the board from its owner without anyone able to give it back.
  if (client == nullptr) {
    Trace("SWITCHTO", "Unsupported switch type " + std::to_string(type) + ".");
    return QX_ERROR_FAILED;
  }
  if (!client->registered) {
    Trace("SWITCHTO", "The device is not connected to the switch DLL.");
    return QX_ERROR_FAILED;
  }
  // A previous owner that has closed still stands in g_owner but has no block, so it is skipped; a
  // failed save ends the call before the owner changes.
  if (Client* previous = Find(g_owner); previous != nullptr) {
    Trace("SWITCHTO", std::string("old state = ") + TypeName(g_owner));
    if (previous->registered && !Save(g_owner, *previous, SWITCH_SAVE_RELEASE)) return QX_ERROR_FAILED;
  }
  // The owner changes before the restore, so a nested SWITCHTO for the same type from the restore
  // procedure returns at once.
  g_owner = type;
  Trace("SWITCHTO", std::string("new state = ") + TypeName(type));
  return Restore(type, *client) ? QX_OK : QX_ERROR_FAILED;
}

ORV_LIBRARY(QXSWITCH, LibMain, Wep,
            ORV_EXPORT(100, "OPEN", OPEN),
            ORV_EXPORT(101, "CLOSE", CLOSE),
            ORV_EXPORT(102, "SWITCHTO", SWITCHTO));
