/*
 * Keeps the table of devices that sound through the card's mixer and lets one of them be active at
 * a time. Select enters a device and puts this driver's escape into its descriptor, Activate sets
 * its volume and routes its channel, Unactivate silences it, and Unselect restores the descriptor
 * and frees the entry; calls must come in that order. Escape answers volume and tone for the
 * active client and hands other requests to the escape saved for the device. Without a backend the
 * bookkeeping runs on and just the mixer calls are left out.
 */
#include "drivers/sound/core/sound_clients.h"

#include <cstdarg>
#include <string>

#include "config/orvcfg.h"
#include "drivers/sound/core/sound_trace.h"
#include "platform/kernel/lstr.h"

namespace {

// The preset handed to a client's own volume escape on activation, by its hardware id.
DWORD VolumePreset(DWORD clientId, DWORD ownId) {
  if (clientId == 0x0513) return 0xFFFFFFFF;
  // The one preset that depends on the card too: with own id 0x9000 the client gets 0xE200E200,
  // with 0x8005 it gets 0xC200C200.
  if (clientId == 0x8513) return ownId == 0x9000 || ownId == 0x9001 ? 0xE200E200 : 0xC200C200;
  if (clientId == 0x9000 || clientId == 0x9001) return 0x90009000;
  // Zero means no preset: Activate and Unactivate then leave the client's volume alone.
  return 0;
}

// The type code must fit T, because the size passed is that of the variable. Callers store their
// default in it first.
template <class T>
bool ReadItem(const std::string& path, WORD type, T& value) {
  return CONFIGREADITEM(path.c_str(), type, &value, sizeof value) == CONFIG_OK;
}

}  // namespace

void SoundClients::Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TraceFormatted(trace_, format, args);
  va_end(args);
}

// Clears the table alone; putting the clients' escapes back into their descriptors is the work of
// Unselect.
void SoundClients::Reset() {
  clients_.fill(SoundClient{});
  count_ = 0;
  active_ = nullptr;
  last_ = nullptr;
}

SoundClient* SoundClients::Find(QXDEVICE* device, DWORD hardwareId) {
  for (SoundClient& client : clients_) {
    // Hardware id 0 marks a free entry. Pointer and id must both match, so a record reused for
    // other hardware is not taken for the old client.
    if (client.hardwareId != 0 && client.device == device && client.hardwareId == hardwareId) return &client;
  }
  return nullptr;
}

bool SoundClients::Supports(const SoundClient& client, WORD code) {
  if (client.escape == nullptr) return false;
  WORD asked = code;
  // Asks the saved escape, not the descriptor's slot, which holds this driver's own after Select.
  // A true answer also tells callers that entry->escape is not null.
  return client.escape(client.device, QX_ESC_QUERYCOMMAND, &asked, nullptr) == QX_OK;
}

void SoundClients::ReadRecordingSettings(SoundClient& client, const char* name) {
  const std::string base = std::string("\\hardware\\devices\\") + name + "\\recording\\";
  client.recordingDevice = 0;
  // Where the rules do not read the device, the second half is skipped: 0 stays and nothing is
  // traced.
  if (rules_.readsRecordingDevice && !ReadItem(base + "device", CONFIG_WORD, client.recordingDevice)) {
    Trace("\tSound: Select: no record device found, taking default WAVE_MAPPER!\n");
  }
  client.recordingQuality = 0;
  if (!ReadItem(base + "quality", CONFIG_WORD, client.recordingQuality)) {
    Trace("\tSound: Select: no record quality found, NO RECORDING !\n");
  }
  client.recordingDuration = 100;
  // A missing duration or level is no event worth a trace; the defaults set before each read
  // serve.
  ReadItem(base + "duration", CONFIG_WORD, client.recordingDuration);
  client.audioLevel = 0x30003000;
  ReadItem(base + "audiolevel", CONFIG_DWORD, client.audioLevel);
}

WORD SoundClients::Select(QXDEVICE* mixer, QXDEVICE* client) {
  if (mixer == nullptr || client == nullptr || client->lpDesc == nullptr) return QX_ERROR_ILLEGALPARAM;
  QXDESC* desc = client->lpDesc;
  DWORD id = desc->dwHardwareID;
  // A client selected again keeps its one entry (and its own escape).
  if (Find(client, id) != nullptr) return QX_OK;
  SoundClient* entry = nullptr;
  for (SoundClient& candidate : clients_) {
    if (candidate.hardwareId == 0) {
      entry = &candidate;
      break;
    }
  }
  if (entry == nullptr) {
    Trace("\tSound: Select: max number of clients (%d) reached !!\n", kMaxClients);
    return 0xFFFF;
  }
  *entry = SoundClient{};
  entry->channel = backend_ != nullptr ? backend_->ClientChannel(id) : 0;
  ReadRecordingSettings(*entry, desc->szDevName);
  // From here on the entry counts as taken and Find can see it.
  entry->hardwareId = id;
  entry->device = client;
  entry->tone = 0x80008000;
  ++count_;
  // A client without an escape slot still gets its entry and can be activated; there is just
  // nothing to redirect.
  if (QXPROC* slot = QxFunctionEntry(desc, QX_FN_ESCAPE); slot != nullptr) {
    auto own = reinterpret_cast<QXESCAPEPROC>(reinterpret_cast<void (*)()>(*slot));
    // A slot that already holds this driver's escape has no own escape to keep.
    if (own != self_ && own != nullptr) {
      entry->escape = own;
      // Unselect writes the saved escape back through this index, so the function table must keep
      // its order while the client is selected.
      entry->escapeIndex = static_cast<WORD>(slot - desc->lpFunctions);
      *slot = QxProc(self_);
      Trace("\tSound: Select: Found and redirected clients escape function\n");
    }
    // Set even if no own escape was kept; Supports then answers no and the preset is not sent.
    entry->volumePreset = VolumePreset(id, ownId_);
  }
  if (entry->escape != nullptr && Supports(*entry, QX_ESC_QUERYAUDIOPORT)) {
    WORD port = 0;
    // Only tests that the query works. The port is dropped here, since Activate asks for it anew
    // each time.
    if (entry->escape(client, QX_ESC_QUERYAUDIOPORT, nullptr, &port) == QX_OK) {
      entry->dynamicChannel = 1;
    } else {
      Trace("\tSound: Select(): QX_ESC_QUERYAUDIOPORT QUERY returned TRUE and function returned FALSE !!\n");
    }
  }
  return QX_OK;
}

WORD SoundClients::Activate(QXDEVICE* mixer, QXDEVICE* client) {
  if (mixer == nullptr || client == nullptr || client->lpDesc == nullptr) return QX_ERROR_ILLEGALPARAM;
  DWORD id = client->lpDesc->dwHardwareID;
  // A repeated activation changes nothing: no new preset and no new routing.
  if (active_ != nullptr && active_->device == client && active_->hardwareId == id) {
    Trace("\tSound: Activate: Client %lX already activated \n", id);
    return QX_OK;
  }
  SoundClient* entry = Find(client, id);
  if (entry == nullptr) {
    Trace("\tSound: Activate: Could not find client !!\n");
    return QX_ERROR_FAILED;
  }
  if (active_ != nullptr) {
    Trace("\tSound: Activate: force unactivate of device%lX\n", active_->hardwareId);
    // Must run before active_ is set to the new client, because Unactivate accepts only the active
    // one and ends by clearing active_.
    Unactivate(mixer, active_->device);
  }
  active_ = entry;
  if (client->lpDesc->wDevClass != 0 && rules_.keepsLastClient) last_ = entry;
  if (entry->dynamicChannel != 0) {
    WORD port = 0;
    if (entry->escape(client, QX_ESC_QUERYAUDIOPORT, nullptr, &port) == QX_OK) {
      // Saved whatever the port is, since Unactivate puts it back for every dynamic client.
      entry->savedChannel = entry->channel;
      if (port == 1) {
        entry->channel = rules_.waveChannel;
        Trace("\tSound: Activate: changed to WAVE channel %u\n", static_cast<unsigned>(entry->channel));
      } else {
        Trace("\tSound: Activate: not changed dynamically\n");
      }
    }
  }
  // The level is set before Route unmutes the channel, so the client is not heard at an old volume
  // first.
  if (entry->volumePreset != 0 && Supports(*entry, QX_ESC_SETVOLUME)) {
    // A copy, because the escape gets a writable pointer and the entry's preset must survive for
    // the next activation.
    DWORD preset = entry->volumePreset;
    DWORD out = 0;
    entry->escape(client, QX_ESC_SETVOLUME, &preset, &out);
  }
  if (backend_ != nullptr) backend_->Route(entry->channel);
  return QX_OK;
}

WORD SoundClients::Unactivate(QXDEVICE* mixer, QXDEVICE* client) {
  if (mixer == nullptr || client == nullptr || client->lpDesc == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (active_ == nullptr) {
    Trace("\tSound: Unactivate: FAILED - no device activated !\n");
    return QX_ERROR_FAILED;
  }
  if (active_->device != client || active_->hardwareId != client->lpDesc->dwHardwareID) {
    Trace("\tSound: Unactivate: device not activated!\n");
    return QX_ERROR_FAILED;
  }
  SoundClient* entry = active_;
  if (entry->volumePreset != 0 && Supports(*entry, QX_ESC_SETVOLUME)) {
    DWORD silent = 0;
    DWORD out = 0;
    entry->escape(client, QX_ESC_SETVOLUME, &silent, &out);
  }
  // Mutes the channel that was routed, so this must come before the saved channel is put back.
  if (backend_ != nullptr) backend_->Mute(entry->channel);
  if (entry->dynamicChannel != 0) entry->channel = entry->savedChannel;
  // The entry stays in the table, so the client can be activated again without a new Select.
  active_ = nullptr;
  return QX_OK;
}

WORD SoundClients::Unselect(QXDEVICE* mixer, QXDEVICE* client) {
  if (mixer == nullptr || client == nullptr || client->lpDesc == nullptr) return QX_ERROR_ILLEGALPARAM;
  DWORD id = client->lpDesc->dwHardwareID;
  // Done while the entry and its saved escape still exist, as silencing the client needs both.
  if (active_ != nullptr && active_->device == client && active_->hardwareId == id) Unactivate(mixer, client);
  SoundClient* entry = Find(client, id);
  if (entry == nullptr) {
    Trace("\tSound: Unselect: client device not fount in list !!!\n");
    return 0xFFFF;
  }
  // A null escape means that Select left the slot alone, so there is nothing to put back.
  if (entry->escape != nullptr) client->lpDesc->lpFunctions[entry->escapeIndex] = QxProc(entry->escape);
  // By id, only client 0x8100 counts. By channel, the client's own one is compared, since
  // Unactivate has already undone a switch to the wave channel.
  bool onWaveLine = rules_.waveLineById ? entry->hardwareId == 0x8100 : entry->channel == rules_.waveChannel;
  if (onWaveLine && backend_ != nullptr) {
    Trace("\tSound: Unselect(): RESTORE WAVE\n");
    backend_->RestoreWaveLine();
  }
  if (backend_ != nullptr) backend_->ClientLeaves(id);
  // The entry is about to be emptied and may go to another client, so last_ must not go on
  // pointing at it.
  if (last_ == entry) last_ = nullptr;
  *entry = SoundClient{};
  --count_;
  return QX_OK;
}

WORD SoundClients::Escape(QXDEVICE* device, WORD code, void* in, void* out) {
  // Calls the saved escape directly; going through the descriptor would lead back to this driver.
  // An unknown device or one without an own escape gets QX_ERROR_FAILED.
  auto passOn = [&]() -> WORD {
    if (device == nullptr || device->lpDesc == nullptr) return QX_ERROR_FAILED;
    SoundClient* entry = Find(device, device->lpDesc->dwHardwareID);
    if (entry == nullptr || entry->escape == nullptr) return QX_ERROR_FAILED;
    return entry->escape(device, code, in, out);
  };
  switch (code) {
  case QX_ESC_QUERYCOMMAND: {
    if (in == nullptr) return QX_ERROR_ILLEGALPARAM;
    WORD asked = *static_cast<WORD*>(in);
    if (asked == QX_ESC_SETSOUND && rules_.dspEscapes) {
      // Under these rules tone depends on the card: own id 0x9000 answers yes, 0x8100 answers not
      // supported.
      return ownId_ == 0x8005 || ownId_ == 0x9000 || ownId_ == 0x9001 ? WORD{QX_OK} : WORD{QX_ERROR_NOTSUPPORTED};
    }
    // Says that the command is known, not that it will work now: volume and tone still fail while
    // no client is active.
    if (asked == QX_ESC_SETVOLUME || asked == QX_ESC_SETSOUND || asked == QX_ESC_USER) return QX_OK;
    return passOn();
  }
  case QX_ESC_SETVOLUME:
  case QX_ESC_SETSOUND: {
    if (active_ == nullptr) return QX_ERROR_FAILED;
    DWORD& stored = code == QX_ESC_SETVOLUME ? active_->volume : active_->tone;
    // The old value goes out before the new one is read, so in and out must not point to the same
    // DWORD.
    if (out != nullptr) *static_cast<DWORD*>(out) = stored;
    // With out alone the call is a pure query and changes nothing.
    if (in == nullptr) return out != nullptr ? QX_OK : QX_ERROR_ILLEGALPARAM;
    DWORD value = *static_cast<DWORD*>(in);
    SoundClient* entry = active_;
    if (code == QX_ESC_SETSOUND) {
      // A card whose tone cannot be set (no command port) refuses the escape.
      WORD result = backend_ != nullptr ? backend_->SetTone(value) : WORD{QX_OK};
      // Stored even if the backend refused, so a later query returns the value last asked for.
      entry->tone = value;
      return result;
    }
    if (backend_ != nullptr) backend_->SetMasterVolume(value);
    entry->volume = value;
    // With the DSP rules the active client must be the card itself: own id 0x9000 passes on for
    // client 0x9000 but not for 0x9001. Otherwise the client's id alone decides.
    bool passOnVolume = rules_.dspEscapes
                            ? entry->hardwareId == ownId_ && (ownId_ == 0x9000 || ownId_ == 0x9001)
                            : entry->hardwareId == 0x9000 || entry->hardwareId == 0x9001 || entry->hardwareId == 0x9002;
    if (passOnVolume && entry->escape != nullptr) {
      // The client's result is dropped; setting the volume answers QX_OK once a client is active.
      entry->escape(device, code, in, out);
    }
    return QX_OK;
  }
  default:
    return passOn();
  }
}
