// The simulated mixers as data: destinations, sources by type and their controls with the ids
// each card's driver expects.
#include "outside/mixers/mixers.h"

namespace orv::outside {

namespace {

using mm::MixerControlInfo;
using mm::MixerDestinationInfo;
using mm::MixerInfo;
using mm::MixerLineInfo;

// Levels start at three quarters, switches on, a list on its first item: a card's own set-up.
MixerControlInfo Volume(DWORD id, const char* name = "Volume") {
  // 0xC000 is 49152, three quarters of the 65536 steps in the 16-bit range.
  return {id, MIXERCONTROL_CONTROLTYPE_VOLUME, name, 0, {0xC000, 0xC000}};
}
// Tone controls start in the middle, 0x8000 of 0x10000, and not at three quarters like the
// volumes. Pan below does the same.
MixerControlInfo Bass(DWORD id) { return {id, MIXERCONTROL_CONTROLTYPE_BASS, "Bass", 0, {0x8000, 0x8000}}; }
MixerControlInfo Treble(DWORD id) { return {id, MIXERCONTROL_CONTROLTYPE_TREBLE, "Treble", 0, {0x8000, 0x8000}}; }
// A mute starts at 0, which lets the sound through. It works the other way round from OnOff, whose
// 1 means the line is on.
MixerControlInfo Mute(DWORD id) { return {id, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", 0, {0}}; }
MixerControlInfo OnOff(DWORD id, const char* name = "Switch") {
  return {id, MIXERCONTROL_CONTROLTYPE_ONOFF, name, 0, {1}};
}
MixerControlInfo Mux(DWORD id, DWORD items) {
  // One value for each item, with the first chosen: Mux(17, 5) starts as 1, 0, 0, 0, 0. There must
  // be at least one item, as initial[0] is written without a test.
  std::vector<DWORD> initial(items, 0);
  initial[0] = 1;
  return {id, MIXERCONTROL_CONTROLTYPE_MUX, "Input", items, initial};
}
// A meter shows a level and is not set, so it has no starting values.
MixerControlInfo Meter(DWORD id) { return {id, MIXERCONTROL_CONTROLTYPE_PEAKMETER, "Level", 0, {}}; }
MixerControlInfo Pan(DWORD id) { return {id, MIXERCONTROL_CONTROLTYPE_PAN, "Balance", 0, {0x8000, 0x8000}}; }

MixerLineInfo Line(DWORD type, const char* name, std::vector<MixerControlInfo> controls) {
  // The third field is 2 for every line in these tables. The controls are taken by value and moved
  // on, so the lists written in the tables are not copied again here.
  return {type, name, 2, std::move(controls)};
}

constexpr DWORD kSpeakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
constexpr DWORD kWaveIn = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
constexpr DWORD kDigital = MIXERLINE_COMPONENTTYPE_DST_DIGITAL;
constexpr DWORD kLine = MIXERLINE_COMPONENTTYPE_SRC_LINE;
constexpr DWORD kMic = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
constexpr DWORD kSynth = MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER;
constexpr DWORD kCd = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
constexpr DWORD kPhone = MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE;
constexpr DWORD kPcSpeaker = MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER;
constexpr DWORD kWave = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
constexpr DWORD kAux = MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY;
constexpr DWORD kAnalog = MIXERLINE_COMPONENTTYPE_SRC_ANALOG;

// The maker's card with the command port: master 9, record master 16.
MixerInfo AciMixer() {
  // Each inner pair is a destination line followed by the list of its sources, a shape the other
  // tables share. An input has separate ids for playback and recording: the microphone volume is 5
  // under Master and 10 under Record. Within a mixer no id may be used twice, since the id is what
  // tells its controls apart.
  return {"vexaSOUND Mixer (354)",
          {{Line(kSpeakers, "Master", {Volume(9, "Master")}),
            {Line(kMic, "Microphone", {Volume(5)}), Line(kCd, "CD", {Volume(7)}), Line(kLine, "Line", {Volume(8)}),
             Line(kAux, "Radio", {Volume(6)}), Line(kPhone, "Phone", {Volume(2)}), Line(kWave, "Wave", {Volume(3)}),
             Line(kSynth, "Synth", {Volume(4)})}},
           {Line(kWaveIn, "Record", {Volume(16, "Record"), Mux(17, 5), Meter(18)}),
            {Line(kMic, "Microphone", {Volume(10)}), Line(kLine, "Line", {Volume(11)}),
             Line(kCd, "CD", {Volume(12)})}}}};
}

// The DSP card's first driver: several inputs share the line volume 29; switches are mutes.
MixerInfo PikeMixer() {
  // The microphone, CD and TV lines carry just a mute, because their level is the shared volume
  // 29, listed once under Line. Record has no input list here; its sources have volumes of their
  // own. This is the one table with a third, digital destination.
  return {"Mwave Mixer Driver",
          {{Line(kSpeakers, "Master", {Volume(0, "Master"), Bass(6), Treble(5), Mute(3)}),
            {Line(kLine, "Line", {Volume(29), Mute(51)}), Line(kMic, "Microphone", {Mute(54)}),
             Line(kCd, "CD", {Mute(52)}), Line(kAux, "TV", {Mute(55)}), Line(kAnalog, "Radio", {Volume(20), Mute(56)}),
             Line(kWave, "Wave", {Volume(17)}), Line(kSynth, "Synth", {Volume(14)}),
             Line(kPcSpeaker, "PC speaker", {Volume(26)})}},
           {Line(kWaveIn, "Record", {Volume(32, "Record")}),
            {Line(kAnalog, "Radio", {Volume(35), Mute(36)}), Line(kWave, "Wave", {Volume(53)}),
             Line(kSynth, "Synth", {Volume(49)}), Line(kPcSpeaker, "PC speaker", {Volume(57)})}},
           {Line(kDigital, "Aux", {Volume(7, "Aux main")}), {Line(kAux, "Aux", {Volume(8), Mute(9)})}}}};
}

// The DSP card's second driver: TV and radio come through the DSP's connections.
MixerInfo TelvarMixer() {
  // The microphone, CD and line inputs have an on/off switch where other cards have a mute, so
  // they start at 1 and not 0. Each switch id is its volume id plus 4, as in 44 and 48 or 61 and
  // 65. The master line has a mute and two switches, and the second switch is named "Output" to
  // tell it from the first. TV and radio have no lines of their own.
  return {"Mwave Mixer Audio Driver",
          {{Line(kSpeakers, "Master", {Volume(0, "Master"), Bass(10), Treble(9), Mute(4), OnOff(5), OnOff(8, "Output")}),
            {Line(kMic, "Microphone", {Volume(44), OnOff(48)}), Line(kCd, "CD", {Volume(34), OnOff(38)}),
             Line(kLine, "Line", {Volume(39), OnOff(43)}), Line(kWave, "Wave", {Volume(26)}),
             Line(kSynth, "Synth", {Volume(22)}), Line(kPcSpeaker, "PC speaker", {Volume(30)})}},
           {Line(kWaveIn, "Record", {Volume(11, "Record"), Mux(12, 4)}),
            {Line(kMic, "Microphone", {Volume(71), OnOff(75)}), Line(kCd, "CD", {Volume(61), OnOff(65)}),
             Line(kLine, "Line", {Volume(66), OnOff(70)}), Line(kWave, "Wave", {Volume(53)}),
             Line(kSynth, "Synth", {Volume(49)}), Line(kPcSpeaker, "PC speaker", {Volume(57)})}}}};
}

// A card of another maker whose driver finds controls by type; master, bass and treble are known.
MixerInfo Sb16Mixer() {
  // On the playback side each source's mute follows its volume, as in 40 and 41; the PC speaker
  // has a volume alone. The recording ids start at 60, and the input list has six items although
  // four source lines follow.
  return {"SB16 Mixer [220]",
          {{Line(kSpeakers, "Master", {Volume(15, "Master"), Bass(29), Treble(30), Mute(16)}),
            {Line(kMic, "Microphone", {Volume(40), Mute(41)}), Line(kCd, "CD", {Volume(42), Mute(43)}),
             Line(kLine, "Line", {Volume(44), Mute(45)}), Line(kWave, "Wave", {Volume(46), Mute(47)}),
             Line(kSynth, "Synth", {Volume(48), Mute(49)}), Line(kAux, "Aux", {Volume(50), Mute(51)}),
             Line(kPcSpeaker, "PC speaker", {Volume(52)})}},
           {Line(kWaveIn, "Record", {Volume(60, "Record"), Mux(61, 6)}),
            {Line(kMic, "Microphone", {Volume(62)}), Line(kCd, "CD", {Volume(63)}), Line(kLine, "Line", {Volume(64)}),
             Line(kSynth, "Synth", {Volume(65)})}}}};
}

// Its input list has four items of which the last is the mix; a second list has two.
MixerInfo InterWaveMixer() {
  // The blank at the end belongs to the card's name and must stay; SimulatedMixer allows for it
  // when comparing. The two input lists share type and name, so a search by type alone cannot tell
  // them apart: they differ in id, 21 and 22, and in length, 4 and 2.
  return {"InterWave Mixer Manager Device ",
          {{Line(kSpeakers, "Master", {Volume(1, "Master"), Bass(2), Treble(3), Pan(4)}),
            {Line(kCd, "CD", {Volume(10), Mute(11)}), Line(kAux, "Aux", {Volume(12), Mute(13)}),
             Line(kWave, "Wave", {Volume(14), Mute(15)}), Line(kLine, "Line", {Volume(16), Mute(17)})}},
           {Line(kWaveIn, "Record", {Volume(20, "Record"), Mux(21, 4), Mux(22, 2)}),
            {Line(kCd, "CD", {Volume(23)}), Line(kLine, "Line", {Volume(24)})}}}};
}

// A plain mixer without tone controls.
MixerInfo PlainMixer() {
  // The ids do not run by destination: 8 and 9 belong to Record, while 10 and 11 are the
  // microphone under Master. The input list has three items, but the CD is the one recording
  // source with a line.
  return {"Plain Line Mixer",
          {{Line(kSpeakers, "Master", {Volume(1, "Master"), Mute(2)}),
            {Line(kWave, "Wave", {Volume(3)}), Line(kCd, "CD", {Volume(4), Mute(5)}),
             Line(kAux, "Aux", {Volume(6), Mute(7)}), Line(kMic, "Microphone", {Volume(10), Mute(11)})}},
           {Line(kWaveIn, "Record", {Volume(8, "Record"), Mux(9, 3)}), {Line(kCd, "CD", {Volume(12)})}}}};
}

}  // namespace

std::vector<std::string> SimulatedMixerNames() {
  // The names are read from the tables themselves, trailing blank included, so they cannot drift
  // apart from them. A new mixer has to be added here and to the list in SimulatedMixer.
  return {AciMixer().name, PikeMixer().name, TelvarMixer().name, Sb16Mixer().name, InterWaveMixer().name,
          PlainMixer().name};
}

mm::MixerInfo SimulatedMixer(const std::string& name) {
  // Settings files lose a name's trailing blanks; the card's own name keeps them.
  auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Only blanks at the end are cut, and a text of nothing but blanks becomes empty.
    return text;
  };
  // Each table is built afresh and returned by value, so a caller may change its copy without
  // touching later calls.
  for (MixerInfo (*make)() : {&AciMixer, &PikeMixer, &TelvarMixer, &Sb16Mixer, &InterWaveMixer, &PlainMixer}) {
    MixerInfo info = make();
    // Both names are trimmed before comparing, so "InterWave Mixer Manager Device" without its
    // last blank still finds the card. The result carries the name from the table, not the one
    // asked for.
    if (trimmed(info.name) == trimmed(name)) return info;
  }
  // An unknown name is not an error: it gives a mixer with that name and no destinations, so a
  // caller has to be ready for an empty list.
  return {name, {}};
}

}  // namespace orv::outside
