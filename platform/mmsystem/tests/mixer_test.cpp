// The mixer manager over a registered mixer: capabilities, lines by destination, source and id,
// all of a line's controls in the 148-byte records, values read and written by handle, and the
// errors of requests that do not fit the control.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "platform/testing/headless_session.h"

namespace {

using orv::mm::MixerInfo;

// Destination 0 has one source and two controls, destination 1 has one control and no source.
// Control ids run from 1 to 4 across the whole mixer, because requests name a control by id
// without naming its line. The volume starts with one value per channel, the list control with one
// value per item.
MixerInfo TwoLineMixer() {
  return {"Test Mixer",
          {{{MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
             "Master",
             2,
             {{1, MIXERCONTROL_CONTROLTYPE_VOLUME, "Master", 0, {0x1000, 0x2000}},
              {2, MIXERCONTROL_CONTROLTYPE_PEAKMETER, "Level"}}},
            {{MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, "Wave", 2, {{3, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", 0, {1}}}}}},
           {{MIXERLINE_COMPONENTTYPE_DST_WAVEIN, "Record", 2, {{4, MIXERCONTROL_CONTROLTYPE_MUX, "Input", 3, {1, 0, 0}}}},
            {}}}};
}

class MixerTest : public orv::testing::HeadlessSessionTest {
protected:
  // The list of mixers is emptied first so that this one becomes device 0, the number mixerOpen
  // and the tests use.
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    orv::mm::ClearMixers();
    // The callback keeps this pointer for as long as the mixer is registered, so the mixer must be
    // gone before the fixture is destroyed. TearDown sees to that with ClearMixers.
    std::vector<DWORD>* writes = &hooked_;
    orv::mm::RegisterMixer(TwoLineMixer(), [writes](DWORD control, const std::vector<DWORD>&) {
      writes->push_back(control);
    });
    ASSERT_EQ(mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    mixerClose(mixer_);
    orv::mm::ClearMixers();
    HeadlessSessionTest::TearDown();
  }
  // Sends one write request and returns its error code. The vector is taken by value so that its
  // data can be handed over as a writable buffer. It must hold channels times items values, or one
  // per channel when items is 0.
  UINT Set(DWORD id, DWORD channels, DWORD items, std::vector<DWORD> values) {
    MIXERCONTROLDETAILS details{sizeof details, id, channels, items, sizeof(DWORD), values.data()};
    return mixerSetControlDetails(mixer_, &details, MIXER_OBJECTF_HMIXER);
  }

  HMIXER mixer_ = 0;
  std::vector<DWORD> hooked_;
};

TEST_F(MixerTest, CapabilitiesAndLinesDescribeTheRegisteredMixer) {
  EXPECT_EQ(mixerGetNumDevs(), 1u);
  MIXERCAPS caps;
  ASSERT_EQ(mixerGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Test Mixer");
  EXPECT_EQ(+caps.cDestinations, 2u);
  EXPECT_EQ(mixerGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);

  MIXERLINE line{};
  line.cbStruct = sizeof line;
  line.dwDestination = 0;
  ASSERT_EQ(mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION), MMSYSERR_NOERROR);
  EXPECT_EQ(+line.dwComponentType, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
  EXPECT_EQ(+line.cConnections, 1u);
  EXPECT_EQ(+line.cControls, 2u);
  // A source is looked up within a destination, so this request also relies on dwDestination still
  // being 0.
  line.dwSource = 0;
  ASSERT_EQ(mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_EQ(+line.dwComponentType, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
  EXPECT_STREQ(line.szName, "Wave");
  DWORD waveLine = line.dwLineID;
  line.dwSource = 1;
  EXPECT_EQ(mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE), MIXERR_INVALLINE);
  line.dwDestination = 2;
  EXPECT_EQ(mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION), MIXERR_INVALLINE);
  // The destination and source were last set to 2 and 1, both out of range, so success here shows
  // that the id alone picks the line.
  line.dwLineID = waveLine;
  ASSERT_EQ(mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_LINEID), MMSYSERR_NOERROR);
  EXPECT_STREQ(line.szName, "Wave");

  // Every control of the speakers, in records of 148 bytes.
  line.dwDestination = 0;
  // The structure now describes the Wave line, so the speakers are looked up again to get their
  // line id for the request below.
  mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION);
  std::vector<MIXERCONTROL> controls(2);
  MIXERLINECONTROLS request{sizeof request, line.dwLineID, 0, 2, sizeof(MIXERCONTROL), controls.data()};
  ASSERT_EQ(mixerGetLineControls(mixer_, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL),
            MMSYSERR_NOERROR);
  EXPECT_EQ(+controls[0].dwControlID, 1u);
  EXPECT_EQ(+controls[0].dwControlType, MIXERCONTROL_CONTROLTYPE_VOLUME);
  EXPECT_EQ(+controls[1].dwControlType, MIXERCONTROL_CONTROLTYPE_PEAKMETER);
  // The line has two controls and the buffer has room for two records, so a count of 3 has to be
  // refused before a third record is written.
  request.cControls = 3;
  EXPECT_EQ(mixerGetLineControls(mixer_, &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL),
            MMSYSERR_INVALPARAM);
}

TEST_F(MixerTest, ValuesAreWrittenPerChannelAndItemAndBadRequestsChangeNothing) {
  EXPECT_EQ(Set(1, 2, 0, {0x8000, 0x4000}), MMSYSERR_NOERROR);
  EXPECT_EQ(orv::mm::MixerValues(0, 1), (std::vector<DWORD>{0x8000, 0x4000}));
  EXPECT_EQ(Set(1, 1, 0, {0x1111}), MMSYSERR_NOERROR);  // one channel for all
  EXPECT_EQ(orv::mm::MixerValues(0, 1), (std::vector<DWORD>{0x1111, 0x1111}));
  // A list control takes one value per item: 1 channel times 3 items makes three values, which
  // replace the initial 1, 0, 0.
  EXPECT_EQ(Set(4, 1, 3, {0, 1, 1}), MMSYSERR_NOERROR);
  EXPECT_EQ(orv::mm::MixerValues(0, 4), (std::vector<DWORD>{0, 1, 1}));

  struct Bad {
    DWORD id, channels, items;
    UINT error;
  } bad[] = {
      {4, 1, 10, MMSYSERR_INVALPARAM},  // more items than the list has
      {4, 1, 2, MMSYSERR_INVALPARAM},   // fewer
      {1, 3, 0, MMSYSERR_INVALPARAM},   // more channels than the line
      {9, 1, 0, MIXERR_INVALCONTROL},
  };
  // Thirty values are more than the largest request here could take (1 channel times 10 items), so
  // the errors come from the counts and ids and not from a short buffer. The 7 differs from every
  // value stored so far, so a partial write would show.
  for (const Bad& b : bad) EXPECT_EQ(Set(b.id, b.channels, b.items, std::vector<DWORD>(30, 7)), b.error) << b.id;
  EXPECT_EQ(orv::mm::MixerValues(0, 4), (std::vector<DWORD>{0, 1, 1}));

  std::vector<DWORD> read(3);
  MIXERCONTROLDETAILS details{sizeof details, 4, 1, 3, sizeof(DWORD), read.data()};
  ASSERT_EQ(mixerGetControlDetails(mixer_, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
  EXPECT_EQ(read, (std::vector<DWORD>{0, 1, 1}));

  // Three writes succeeded and four were refused, so three entries mean that refused ones are not
  // logged. Entry 1 holds the single channel value already spread over both channels.
  std::vector<orv::mm::MixerWrite> log = orv::mm::MixerWrites(0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].values, (std::vector<DWORD>{0x1111, 0x1111}));
  EXPECT_EQ(hooked_, (std::vector<DWORD>{1, 1, 4}));

  HMIXER closed = mixer_;
  ASSERT_EQ(mixerClose(closed), MMSYSERR_NOERROR);
  EXPECT_EQ(Set(1, 1, 0, {0}), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mixerClose(closed), MMSYSERR_INVALHANDLE);
  // Opened again so that TearDown has a live handle to close. The failing open below writes to the
  // other variable and leaves this handle alone.
  ASSERT_EQ(mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
  EXPECT_EQ(mixerOpen(&closed, 1, 0, 0, 0), MMSYSERR_BADDEVICEID);
}

}  // namespace
