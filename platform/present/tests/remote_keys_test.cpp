// The remote control on the keyboard: the key table, and a held key as one press and one release.
#include "platform/present/remote_keys.h"

#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "platform/testing/session_fixture.h"

namespace orv::present {
namespace {

using ports::RemoteKey;

// Checks how a keysym and the Super state become a remote key, and which bytes a RemoteKeyboard
// then sends. The keyboard test registers a listener first, so each byte lands in a vector that is
// compared as a whole at the end.
class RemoteKeysTest : public orv::testing::SessionTest {};

TEST_F(RemoteKeysTest, SuperLettersDigitsAndMediaKeysAreRemoteKeys) {
  const std::tuple<unsigned long, bool, std::optional<RemoteKey>> table[] = {
      {XK_p, true, RemoteKey::kPower},        {XK_o, true, RemoteKey::kOk},
      {XK_i, true, RemoteKey::kUp},           {XK_k, true, RemoteKey::kDown},
      {XK_j, true, RemoteKey::kLeft},         {XK_l, true, RemoteKey::kRight},
      {XK_2, true, RemoteKey::kVolumeUp},     {XK_1, true, RemoteKey::kVolumeDown},
      {XK_4, true, RemoteKey::kProgrammeUp},  {XK_3, true, RemoteKey::kProgrammeDown},
      {XK_m, true, RemoteKey::kMute},         {XF86XK_AudioRaiseVolume, false, RemoteKey::kVolumeUp},
      {XF86XK_AudioLowerVolume, false, RemoteKey::kVolumeDown}, {XF86XK_AudioMute, false, RemoteKey::kMute},
      {XK_p, false, std::nullopt},            {XK_e, true, std::nullopt},  // the CD door's
      {XK_Return, true, std::nullopt},
  };
  for (const auto& [keysym, super, key] : table) {
    EXPECT_EQ(RemoteKeyFromKeysym(keysym, super), key) << keysym << " " << super;
  }
}

TEST_F(RemoteKeysTest, AHeldKeyIsOnePressAndOneRelease) {
  std::vector<BYTE> bytes;
  ports::ListenToRemote("test", [&](BYTE byte) { bytes.push_back(byte); });
  RemoteKeyboard keyboard;
  // Super+A is no remote key, so Press refuses it and keycode 38 is not held; its Release below is
  // refused too.
  EXPECT_FALSE(keyboard.Press(38, XK_a, true));
  EXPECT_TRUE(keyboard.Press(31, XK_i, true));
  // The repeat is still accepted as a remote key, but it adds no second 8 to the bytes.
  EXPECT_TRUE(keyboard.Press(31, XK_i, true));  // the keyboard's repeat
  EXPECT_FALSE(keyboard.Release(38));
  EXPECT_TRUE(keyboard.Release(31));
  EXPECT_FALSE(keyboard.Release(31));
  // Losing the focus lets a held key go.
  EXPECT_TRUE(keyboard.Press(121, XF86XK_AudioMute, false));
  keyboard.ReleaseAll();
  // Nothing is held any more, so this second call must add no byte.
  keyboard.ReleaseAll();
  // Up sends 8 and its release 0; mute sends 13, and the first ReleaseAll sends its 0.
  EXPECT_EQ(bytes, (std::vector<BYTE>{8, 0, 13, 0}));
}

}  // namespace
}  // namespace orv::present
