// The phone line's part of the simulated world: section [Phone] of C:\ORV\DEMO\WORLD.INI.
//
//   [Phone]
//   Number=+49 (30) 5550100                       the line's own number
//   Party1=5550123,answer,2,Hello, this is Anna.  a number dialled: answers after 2 rings
//   Party2=5550177,busy,0,                        is busy
//   Party3=5550199,noanswer,0,                    rings on; so does every number not listed
//   Call1=90,5550123,Hello, it is Anna again.     90 s into the session this number calls
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::outside {

struct PhoneParty {
  enum class Answer { kAnswer, kBusy, kNoAnswer };
  std::string number;
  Answer answer = Answer::kNoAnswer;
  int rings = 0;
  std::string text;  // what the party says once connected
};

struct IncomingCall {
  DWORD seconds = 0;  // after the session's start
  std::string number;
  std::string text;
};

struct PhoneWorld {
  std::string number;
  std::vector<PhoneParty> parties;
  std::vector<IncomingCall> calls;
  // One line per entry that was not understood (and left out).
  std::vector<std::string> errors;
};

inline constexpr int kMaxRings = 99;
inline constexpr DWORD kMaxCallSeconds = 24 * 60 * 60;

using PhoneEntries = std::vector<std::pair<std::string, std::string>>;

// The section's entries (key, value), in their order.
ORV_API PhoneWorld ParsePhoneEntries(const PhoneEntries& entries);
// The same from the section's lines ("key=value" each).
ORV_API PhoneWorld ParsePhoneWorld(std::string_view lines);
// [Phone] of the installation's world file; an empty world when the file or the section is
// missing.
ORV_API PhoneWorld ReadPhoneWorld();

// The party a dialled number reaches: the one whose digits (a canonical number's subscriber
// digits) end the dialled digits, at least three of them; else none.
ORV_API const PhoneParty* FindParty(const PhoneWorld& world, const std::string& dialled);

}  // namespace orv::outside
