// The piano view on the real main screen: the tools button opens and closes it, the octave
// buttons move its two octaves, its keys carry the preset's key, every key sounds at its
// pitch, sixteen notes play at once and a seventeenth steals without a click, the computer
// keyboard plays it only while it is open, and MIDI notes on its channel reach it alone.
#include <gtest/gtest.h>

#include <kiss_fftr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/effects/FXMaster.h"
#include "app/loops/KeyboardKeySet.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "app/midi/MidiController.h"
#include "app/midi/MidiHooks.h"
#include "app/piano/Piano.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/midi/MidiMessage.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

using piano::Piano;
using qv::midi::MidiMessage;

constexpr double kRate = 44100;

class PianoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world_ = std::make_unique<qv::test::World>(o);
    ASSERT_TRUE(world_->loadScene("ios"));
    w().frame();
    ASSERT_NE(view(), nullptr);
  }
  qv::test::World& w() { return *world_; }
  Piano* view() {
    qv::Object* o = w().find("Piano");
    return o ? o->getComponent<Piano>() : nullptr;
  }
  PresetScr* manager() { return w().runtime().findComponent<PresetScr>(); }
  void show(const std::string& preset) {
    for (int i = 0; i < 12 && manager()->currentPreset->presetName != preset; ++i) w().tap("NextPreset");
    ASSERT_EQ(manager()->currentPreset->presetName, preset);
    w().frame();
    ASSERT_TRUE(view()->hasSound()) << preset;
  }
  float alpha(const char* name) { return FXMaster::alphaOf(w().find(name)); }
  midimap::MidiController* midi() { return w().find("Midi")->getComponent<midimap::MidiController>(); }
  // Mono of the audio rendered since the last take.
  std::vector<float> take() {
    const std::vector<float> st = w().takeAudio();
    std::vector<float> m(st.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (st[2 * i] + st[2 * i + 1]);
    return m;
  }

 private:
  std::unique_ptr<qv::test::World> world_;
};

// Magnitudes of `n` samples from `from` (Hann window).
std::vector<double> spectrum(const std::vector<float>& x, size_t from, int n) {
  std::vector<float> in(size_t(n), 0.0f);
  for (int i = 0; i < n && from + size_t(i) < x.size(); ++i)
    in[size_t(i)] = x[from + size_t(i)] * float(0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
  kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  std::vector<kiss_fft_cpx> bins(size_t(n / 2 + 1));
  kiss_fftr(cfg, in.data(), bins.data());
  kiss_fftr_free(cfg);
  std::vector<double> mag(bins.size());
  for (size_t i = 0; i < bins.size(); ++i) mag[i] = std::hypot(bins[i].r, bins[i].i);
  return mag;
}

// The pitch error in cents of a note whose fundamental should be `hz`: the strongest partial
// (read between bins from the log magnitudes around it) divided by its harmonic number, from
// `kN` samples.
double centsOff(const std::vector<float>& x, double hz, int kN) {
  const std::vector<double> mag = spectrum(x, 0, kN);
  const double binHz = kRate / kN;
  size_t peak = 1;
  for (size_t i = 2; i + 1 < mag.size() && double(i) * binHz < 12000; ++i)
    if (double(i) * binHz > hz * 0.7 && mag[i] > mag[peak]) peak = i;
  const double a = std::log(mag[peak - 1] + 1e-12), b = std::log(mag[peak] + 1e-12), c = std::log(mag[peak + 1] + 1e-12);
  const double f = (double(peak) + 0.5 * (a - c) / (a - 2 * b + c)) * binHz;
  const double harmonic = std::max(1.0, std::round(f / hz));
  return 1200.0 * std::log2(f / (harmonic * hz));
}

TEST_F(PianoScene, TheToolsButtonShowsTheViewOverTheLowerPadsWhichComeBackWhenItCloses) {
  EXPECT_EQ(alpha("Piano"), 0.0f);
  auto pressedBy = [&](const char* pad) {
    w().pointerOn(pad, {0, 0}, qv::PointerEvent::Kind::Down);
    qv::Object* hit = qv::ui::UiRoot::find(w().runtime())->events().pressed();
    w().pointerOn(pad, {0, 0}, qv::PointerEvent::Kind::Up);
    return hit;
  };
  EXPECT_EQ(pressedBy("Perc1"), w().find("Perc1"));
  w().press("PianoButton");
  EXPECT_EQ(alpha("Piano"), 1.0f);
  for (qv::Object* group : w().runtime().findWithTag("ABC")) EXPECT_EQ(FXMaster::alphaOf(group), 1.0f) << group->name();
  // The rows above the panel still play; the ones under it do not take the touch.
  EXPECT_EQ(pressedBy("Beat1"), w().find("Beat1"));
  EXPECT_EQ(pressedBy("Pad2"), w().find("Pad2"));
  for (const char* covered : {"Fx1", "Perc1", "Vox6"}) EXPECT_NE(pressedBy(covered), w().find(covered)) << covered;
  // Another tools view closes it; its button again opens it, and a second press closes it.
  w().press("VolumeButton");
  EXPECT_EQ(alpha("Piano"), 0.0f);
  w().press("PianoButton");
  EXPECT_EQ(alpha("Piano"), 1.0f);
  w().press("PianoButton");
  EXPECT_EQ(alpha("Piano"), 0.0f);
  EXPECT_EQ(pressedBy("Perc1"), w().find("Perc1"));
}

TEST_F(PianoScene, OctaveButtonsMoveTheTwoOctavesFromC1ToC6AndRenameTheKeys) {
  w().press("PianoButton");
  auto range = [&] { return w().find("Piano/Range")->getComponent<qv::ui::Label>()->text(); };
  EXPECT_EQ(range(), "C3\xE2\x80\x93" "C5");
  for (int n = 48; n < 72; ++n) EXPECT_NE(w().find("PianoKey" + std::to_string(n)), nullptr) << n;
  // A white key is at least 24 px wide on a 360 px wide screen (a third of the layout's 1080).
  EXPECT_GE(w().find("PianoKey48")->getComponent<qv::ui::Widget>()->width(), 72);
  for (int i = 0; i < 4; ++i) w().press("PianoOctaveDown");
  EXPECT_EQ(range(), "C1\xE2\x80\x93" "C3");
  EXPECT_NE(w().find("PianoKey24"), nullptr);
  EXPECT_EQ(w().find("PianoKey48"), nullptr);
  for (int i = 0; i < 7; ++i) w().press("PianoOctaveUp");
  EXPECT_EQ(range(), "C6\xE2\x80\x93" "C8");
  EXPECT_NE(w().find("PianoKey107"), nullptr);
  // A key plays the note it is named after.
  w().press("PianoKey96");
  EXPECT_TRUE(view()->sampler().held(96));
  w().release("PianoKey96");
  EXPECT_FALSE(view()->sampler().held(96));
}

TEST_F(PianoScene, ATouchHoldsItsNoteAndSlidingAcrossTheKeysPlaysEach) {
  w().press("PianoButton");
  using Kind = qv::PointerEvent::Kind;
  // Near the front edge the white keys lie under the pointer; higher up the black ones.
  w().pointerOn("PianoKey48", {0, 0.8f}, Kind::Down);
  EXPECT_TRUE(view()->sampler().held(48));
  w().seconds(0.5);
  EXPECT_TRUE(view()->sampler().held(48)) << "a held touch holds its note";
  struct Step {
    const char* key;
    qv::Vec2 at;
    int note;
  };
  for (const Step& step : {Step{"PianoKey50", {0, 0.8f}, 50}, Step{"PianoKey51", {0, -0.5f}, 51},
                           Step{"PianoKey52", {0, 0.8f}, 52}}) {
    w().pointerOn(step.key, step.at, Kind::Move);
    EXPECT_TRUE(view()->sampler().held(step.note)) << step.key;
    EXPECT_EQ(view()->sampler().held(48) + view()->sampler().held(50) + view()->sampler().held(51) +
                  view()->sampler().held(52),
              1)
        << "one note at a time under one finger";
  }
  // Off the keys the glide rests, and plays again when it comes back.
  w().pointerOn("PianoOctaveUp", {0, 0}, Kind::Move);
  EXPECT_FALSE(view()->sampler().held(52));
  w().pointerOn("PianoKey53", {0, 0.8f}, Kind::Move);
  EXPECT_TRUE(view()->sampler().held(53));
  w().pointerOn("PianoKey53", {0, 0.8f}, Kind::Up);
  EXPECT_FALSE(view()->sampler().held(53));
}

TEST_F(PianoScene, HeldNotesFollowTheTempoAndTheEffectRoutingLikeEveryVoice) {
  show("House");
  view()->midiNote(57, 100, true);  // A3: the sample at 57 plays at rate 1
  w().frame();
  auto* voice = w().find("PianoVoice1")->getComponent<qv::AudioSource>();
  auto* loops = w().find("Beat")->getComponent<qv::AudioSource>();
  EXPECT_FLOAT_EQ(voice->pitch(), 1.0f);
  w().tap("EffectsTab");
  for (int i = 0; i < 4; ++i) w().press("bpm/plus");
  w().press("ButtonLowPass");
  w().frame();
  EXPECT_FLOAT_EQ(voice->pitch(), loops->pitch() < 0 ? -loops->pitch() : loops->pitch());
  EXPECT_NE(voice->pitch(), 1.0f);
  EXPECT_EQ(voice->outputGroup(), loops->outputGroup());
  EXPECT_NE(voice->outputGroup(), 0);
  // A new note starts at the tempo's rate too: 58 plays the sample at 57 a semitone up.
  view()->midiNote(58, 100, true);
  w().frame();
  EXPECT_NEAR(w().find("PianoVoice2")->getComponent<qv::AudioSource>()->pitch(), voice->pitch() * std::exp2(1.0 / 12),
              1e-5);
}

TEST_F(PianoScene, TheKeysMarkThePresetsScaleSoftlyAndItsRootStrongly) {
  struct Case {
    const char* preset;
    int root;
    std::vector<int> scale;  // pitch classes
  };
  const Case cases[] = {{"House", 9, {9, 11, 0, 2, 4, 5, 7}},        // A minor
                        {"Future Bass", 5, {5, 7, 9, 10, 0, 2, 4}}};  // F major
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    show(c.preset);
    for (int n = 48; n < 72; ++n) {
      const int pc = n % 12;
      const bool in = std::find(c.scale.begin(), c.scale.end(), pc) != c.scale.end();
      const Piano::Mark want = pc == c.root ? Piano::Mark::Root : in ? Piano::Mark::Scale : Piano::Mark::None;
      EXPECT_EQ(view()->mark(n), want) << n;
      const float a = w().find("PianoKey" + std::to_string(n) + "/Mark")->getComponent<qv::ui::Widget>()->color().a;
      EXPECT_FLOAT_EQ(a, want == Piano::Mark::Root ? 1.0f : want == Piano::Mark::Scale ? 0.35f : 0.0f) << n;
    }
  }
}

TEST_F(PianoScene, EveryKeyFromC1ToB7SoundsAtItsPitchWithinThreeCents) {
  const bool table = std::getenv("QUORVEL_PITCH_TABLE") != nullptr;
  for (const char* preset : {"House", "Lo-fi Hip-Hop"}) {
    SCOPED_TRACE(preset);
    show(preset);
    w().takeAudio();
    if (table) std::printf("%s:", preset);
    for (int note = Piano::kLowestC; note < Piano::kHighestC + Piano::kKeys; ++note) {
      // The lowest notes' partials lie close together: they get a longer look.
      const bool low = note < 40;
      view()->midiNote(note, 100, true);
      w().seconds(low ? 0.8 : 0.4);
      const std::vector<float> x = take();
      view()->midiNote(note, 0, false);
      w().seconds(0.45);  // the release dies away
      w().takeAudio();
      const double hz = 440.0 * std::exp2((note - 69) / 12.0);
      const double cents = centsOff(x, hz, low ? 32768 : 16384);
      EXPECT_LT(std::fabs(cents), 3.0) << "note " << note;
      if (table) std::printf(" %d:%+.2f", note, cents);
    }
    if (table) std::printf("\n");
  }
}

// Energy above 10 kHz in 1024-sample windows: a soft low chord has next to none, so a click
// (a step in the waveform) shows there.
std::vector<double> highBand(const std::vector<float>& x) {
  std::vector<double> out;
  for (size_t from = 0; from + 1024 <= x.size(); from += 256) {
    const std::vector<double> mag = spectrum(x, from, 1024);
    double e = 0;
    for (size_t i = size_t(10000.0 / (kRate / 1024)); i < mag.size(); ++i) e += mag[i] * mag[i];
    out.push_back(e);
  }
  return out;
}

TEST_F(PianoScene, SixteenNotesPlayAtOnceAndTheSeventeenthStealsTheOldestWithoutAClick) {
  show("Lo-fi Hip-Hop");
  w().takeAudio();
  for (int i = 0; i < 16; ++i) view()->midiNote(36 + i, 90, true);
  w().seconds(0.3);
  EXPECT_EQ(view()->sampler().sounding(), 16);
  const std::vector<float> before = take();
  view()->midiNote(60, 90, true);
  w().seconds(0.1);
  EXPECT_EQ(view()->sampler().sounding(), 16);
  EXPECT_FALSE(view()->sampler().held(36)) << "the oldest note goes";
  EXPECT_TRUE(view()->sampler().held(37));
  EXPECT_TRUE(view()->sampler().held(60));
  // Every note let go at once: the releases are as smooth.
  for (int n = 37; n < 52; ++n) view()->midiNote(n, 0, false);
  view()->midiNote(60, 0, false);
  w().seconds(0.6);
  const std::vector<float> after = take();
  EXPECT_EQ(view()->sampler().sounding(), 0);

  const std::vector<double> quiet = highBand(std::vector<float>(before.begin() + 4410, before.end()));
  const std::vector<double> changes = highBand(after);
  double floor = 1e-9, worst = 0;
  for (double e : quiet) floor = std::max(floor, e);
  for (double e : changes) worst = std::max(worst, e);
  EXPECT_LT(worst, 4 * floor + 1e-6) << "high-band energy " << worst << " against " << floor << " while held";
}

TEST_F(PianoScene, TheComputerKeyboardPlaysTheTrackerLayoutOnlyWhileTheViewIsOpen) {
  const qv::Key kLayout[24] = {qv::Key::Z, qv::Key::S, qv::Key::X, qv::Key::D, qv::Key::C, qv::Key::V,
                               qv::Key::G, qv::Key::B, qv::Key::H, qv::Key::N, qv::Key::J, qv::Key::M,
                               qv::Key::Q, qv::Key::Alpha2, qv::Key::W, qv::Key::Alpha3, qv::Key::E, qv::Key::R,
                               qv::Key::Alpha5, qv::Key::T, qv::Key::Alpha6, qv::Key::Y, qv::Key::Alpha7, qv::Key::U};
  auto* pad1 = w().find("Pad1")->getComponent<KeyboardKeySet>();  // Z
  auto* bass1 = w().find("Bass1")->getComponent<KeyboardKeySet>();  // Q
  w().press("PianoButton");
  for (int i = 0; i < 24; ++i) {
    w().key(kLayout[i], true);
    w().frame();
    EXPECT_TRUE(view()->sampler().held(48 + i)) << i;
    EXPECT_FALSE(pad1->isPressed || bass1->isPressed) << "a pad took key " << i;
    w().key(kLayout[i], false);
    w().frame();
    EXPECT_FALSE(view()->sampler().held(48 + i)) << i;
  }
  // A key held while the view closes lets its note go; then the keys play the pads again.
  w().key(qv::Key::Z, true);
  w().frame();
  w().press("PianoButton");
  EXPECT_FALSE(view()->sampler().held(48));
  w().key(qv::Key::Z, false);
  w().frame();
  w().key(qv::Key::Z, true);
  w().frame();
  EXPECT_TRUE(pad1->isPressed);
  EXPECT_FALSE(view()->sampler().held(48));
  w().key(qv::Key::Z, false);
  w().frame();
}

TEST_F(PianoScene, AMidiChordOnThePianoChannelSoundsAsThreeNotesAndPressesNoPad) {
  show("House");
  EXPECT_EQ(midi()->pianoChannel(), 2);
  w().takeAudio();
  // Note 56 is Beat1's on any channel; on the piano's channel it is the piano's alone.
  const int chord[] = {56, 60, 63};
  for (int n : chord) midi()->handle(MidiMessage::noteOn(1, n, 100));
  w().seconds(0.4);
  for (int n : chord) EXPECT_TRUE(view()->sampler().held(n)) << n;
  EXPECT_EQ(view()->sampler().sounding(), 3);
  EXPECT_EQ(w().find("Beat1")->getComponent<ScrButton>()->fi, 0) << "the pad took a piano note";
  const std::vector<float> x = take();
  const std::vector<double> mag = spectrum(x, 0, 16384);
  auto level = [&](double hz) {
    const size_t bin = size_t(std::lround(hz / (kRate / 16384)));
    return std::max({mag[bin - 1], mag[bin], mag[bin + 1]});
  };
  // Each fundamental stands well above what lies between them.
  const double gap = level(440.0 * std::exp2((58 - 69) / 12.0));
  for (int n : chord) EXPECT_GT(level(440.0 * std::exp2((n - 69) / 12.0)), 10 * gap) << n;
  for (int n : chord) midi()->handle(MidiMessage::noteOff(1, n));
  w().frame();
  EXPECT_EQ(view()->sampler().held(56), false);
  // On another channel the same note presses the pad, and the channel is a setting.
  midi()->handle(MidiMessage::noteOn(0, 56, 100));
  w().frame();
  EXPECT_NE(w().find("Beat1")->getComponent<ScrButton>()->fi, 0);
  // Learn mode binds a touched key (by the note it plays) and the octave buttons.
  for (const char* name : {"PianoKey60", "PianoOctaveUp"})
    EXPECT_EQ(midimap::hooks().learnTarget(*w().find(name)), name);
  w().tap("SettingsButton");
  w().press("PianoChannel");
  EXPECT_EQ(midi()->pianoChannel(), 3);
  EXPECT_EQ(w().settings().getInt("PianoChannel"), 3);
}

}  // namespace
