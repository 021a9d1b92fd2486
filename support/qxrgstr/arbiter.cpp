// The resource arbiter. Several boards share hardware (the overlay and capture path, the MPEG
// decoder, the teletext decoder), so some device classes exclude each other; a refusal names the
// device that holds the resource, so that the device manager can ask it to give way.
#include <array>
#include <cstring>
#include <span>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/trace.h"
#include "support/qxrgstr/qxrgstr.h"

namespace {

// Each resource is one bit, so that `held` can store any combination.
enum Resource : WORD { kAudio = 1, kPhotoCd = 2, kTv = 4, kTeletext = 8, kVideoCd = 16 };

struct ClassRule {
  Resource taken;                       // 0: none
  std::array<Resource, 3> refused_by;   // checked in order; the last one held is reported
  const char* trace_name;
};

// The table is indexed by class number less one, so its rows must stay in class order: class 8
// reads kRules[7], "cd-video". Numbers outside 1 to 16 get a rule that takes and refuses nothing,
// so the result is never null.
const ClassRule* RuleOf(WORD device_class) {
  static const ClassRule kUnknown{Resource(0), {}, "unknown"};
  static const ClassRule kRules[] = {
      {Resource(0), {}, "remote"},                                 // 1
      {Resource(0), {}, "unknown"},                                // 2 video mixer
      {Resource(0), {}, "audiomix"},                               // 3
      {kTv, {kPhotoCd, kVideoCd}, "tv"},                           // 4
      {kTv, {kPhotoCd, kVideoCd}, "tv"},                           // 5
      {Resource(0), {}, "cd-generic"},                             // 6
      {kAudio, {}, "cd-audio"},                                    // 7
      {kVideoCd, {kPhotoCd, kTv, kTeletext}, "cd-video"},          // 8
      {kPhotoCd, {kVideoCd}, "cd-photo"},                          // 9
      {kAudio, {}, "radio"},                                       // 10
      {kAudio, {}, "radio"},                                       // 11
      {kAudio, {}, "phone"},                                       // 12
      {kAudio, {}, "phone"},                                       // 13
      {Resource(0), {}, "enumfile"},                               // 14
      {kAudio, {}, "wave"},                                        // 15
      {kTeletext, {kPhotoCd, kVideoCd}, "vtx"},                    // 16
  };
  if (device_class == 0 || device_class > 16) return &kUnknown;
  return &kRules[device_class - 1];
}

bool GrantedAtOnce(WORD device_class) {
  return device_class == QXDEV_REMOTE || device_class == QXDEV_AUDIOMIXER || device_class == QXDEV_CD_GENERIC ||
         device_class == QXDEV_ENUMERATOR;
}

// Gives the position of the bit: 4 is bit 2, so TV uses slot 2. The default serves kVideoCd;
// callers rule out 0 beforehand.
int SlotOf(Resource bit) {
  switch (bit) {
    case kAudio: return 0;
    case kPhotoCd: return 1;
    case kTv: return 2;
    case kTeletext: return 3;
    default: return 4;
  }
}

struct State {
  WORD held = 0;
  char holders[5][QXREG_HOLDER_SIZE] = {};  // the device that took each bit last; never cleared
  bool talk = false;
};
State g_state;

// A missing item, a failed read and a stored 0 all count as off.
bool ReadSwitch(const char* path) {
  WORD value = 0;
  return CONFIGREADITEM(path, CONFIG_WORD, &value, sizeof value) == CONFIG_OK && value != 0;
}

void Trace(const char* text) {
  if (g_state.talk) OutputDebugString(text);
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  g_state = State{};
  // Either switch turns tracing on. They are read only here, so a change takes effect at the next
  // load.
  g_state.talk = ReadSwitch("\\hardware\\devices\\common\\talk") || ReadSwitch("\\hardware\\devices\\common\\regtalk");
  return 1;
}

}  // namespace

// Checks for conflicts first and takes the resource only when there is none, so a refusal leaves
// the state as it was. No class is refused by its own bit: a second TV is granted while the first
// is open, and its name replaces the first one.
extern "C" ORV_API WORD WINAPI REGISTERDEVICE(const QXDESC* descriptor, char* holder) {
  if (descriptor == nullptr) return QXREG_GRANTED;
  const ClassRule& rule = *RuleOf(descriptor->wDevClass);
  char line[96];
  orv::FormatBounded(line, sizeof line, "qxregister: open %08lx %s", descriptor->dwHardwareID, rule.trace_name);
  Trace(line);
  if (GrantedAtOnce(descriptor->wDevClass)) return QXREG_GRANTED;

  Resource conflict = Resource(0);
  for (Resource bit : rule.refused_by) {
    // There is no break, so a later match overwrites an earlier one. With TV and teletext held, a
    // video CD first finds TV, then teletext, and reports teletext. Zero entries only pad the
    // array.
    if (bit != 0 && (g_state.held & bit) != 0) conflict = bit;
  }
  if (conflict != 0) {
    const char* name = g_state.holders[SlotOf(conflict)];
    // The caller may pass null if it does not want the name.
    if (holder != nullptr) lstrcpyn(holder, name, QXREG_HOLDER_SIZE);
    Trace(": denied\n");
    Trace("conflicting: ");
    Trace(name);
    Trace("\n");
    return QXREG_REFUSED;
  }
  // Classes that take nothing, such as the video mixer, must not get here: SlotOf(0) would pick
  // the video CD's slot and overwrite its holder.
  if (rule.taken != 0) {
    // Names of 40 characters or more are cut to fit the slot.
    lstrcpyn(g_state.holders[SlotOf(rule.taken)], descriptor->szDevName, QXREG_HOLDER_SIZE);
    g_state.held |= rule.taken;
  }
  Trace("\n");
  return QXREG_GRANTED;
}

extern "C" ORV_API WORD WINAPI DEREGISTERDEVICE(const QXDESC* descriptor) {
  if (descriptor == nullptr) return 0;
  const ClassRule& rule = *RuleOf(descriptor->wDevClass);
  char line[96];
  orv::FormatBounded(line, sizeof line, "qxregister: close %08lx %s\n", descriptor->dwHardwareID, rule.trace_name);
  Trace(line);
  // Works by class alone and compares no names. The bit is not a count: if two TVs were granted,
  // closing either one frees it. With TV and teletext held (12), closing teletext leaves 4; a rule
  // that takes nothing clears nothing.
  g_state.held &= static_cast<WORD>(~rule.taken);
  return 0;
}

ORV_LIBRARY(QXRGSTR, LibMain, nullptr,
            ORV_EXPORT(ORD_REGISTERDEVICE, "REGISTERDEVICE", REGISTERDEVICE),
            ORV_EXPORT(ORD_DEREGISTERDEVICE, "DEREGISTERDEVICE", DEREGISTERDEVICE));
