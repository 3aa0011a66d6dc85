// The main screen fitted to windows of every shape: the same controls in the portrait and the
// landscape plan, each inside the window and reachable where its region shows, no two touch
// areas over each other; a resize across square while loops play leaves the mix, the XY
// marker and the views as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/effects/FXMaster.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RoundCollider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "scenes/ios/ScreenLayout.h"
#include "tests/harness/World.h"

namespace {

qv::test::WorldOptions options() {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  o.limiter = false;
  return o;
}

void open(qv::test::World& w, int width, int height) {
  w.settings().setInt("Help", 1);  // the tour was seen
  ASSERT_TRUE(w.loadScene("ios"));
  w.runtime().input().setScreenSize(width, height);
  w.frames(2);
}

void resize(qv::test::World& w, int width, int height) {
  w.runtime().input().setScreenSize(width, height);
  w.frames(2);
}

qv::ui::UiRoot* root(qv::test::World& w) { return w.runtime().service<qv::ui::UiRoot>(); }

// The touch area of a control in virtual-screen pixels (left, top, right, bottom).
struct Area {
  float l, t, r, b;
};
Area touchArea(qv::test::World& w, const qv::Object& o) {
  qv::Vec2 half{0, 0}, centre{0, 0};
  if (auto* box = o.getComponent<qv::ui::BoxCollider>()) {
    half = box->size() * 0.5f;
    centre = box->center();
  } else if (auto* round = o.getComponent<qv::ui::RoundCollider>()) {
    half = {round->radius(), round->radius()};
    centre = round->center();
  }
  const qv::Vec3 a = o.localToWorld({centre.x - half.x, centre.y + half.y, 0});
  const qv::Vec3 b = o.localToWorld({centre.x + half.x, centre.y - half.y, 0});
  const qv::Vec2 tl = root(w)->worldToVirtual(a.xy()), br = root(w)->worldToVirtual(b.xy());
  return {std::min(tl.x, br.x), std::min(tl.y, br.y), std::max(tl.x, br.x), std::max(tl.y, br.y)};
}

std::vector<std::string> padsAndBars() {
  std::vector<std::string> names;
  for (const char* row : {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"})
    for (int i = 1; i <= 6; ++i) names.push_back(row + std::to_string(i));
  for (const char* n : {"M1", "M2", "Sample1", "Sample2", "I1", "I2", "I3", "PrevPreset", "NextPreset",
                        "SettingsButton", "QuantizeButton", "RandomButton", "ResetButton", "LoopReset",
                        "RecButton_Rec", "RecButton_Open", "KeyHelp", "ReverseTab", "EffectsTab", "ShotsTab",
                        "SlidersTab", "VolumeButton", "PitchButton", "PanButton", "PianoButton", "FXbtnsprt"})
    names.push_back(n);
  return names;
}
const std::vector<std::string> kEffects = {"FXController", "ButtonLowPass", "ButtonHiPass", "ButtonDelay",
                                           "ButtonReverb", "bpm/minus", "bpm/plus", "transpose/minus",
                                           "transpose/plus"};
const std::vector<std::string> kSliders = {"S0", "S1", "S2", "S3", "S4", "S5", "S6"};
const std::vector<std::string> kShots = {"Shot1", "Shot4", "Shot8", "Shot12"};

// Every control named is there, inside the screen, and the one a touch at its centre reaches;
// no two of them take touches in the same place.
void expectReachable(qv::test::World& w, const std::vector<std::string>& names, const std::string& where) {
  qv::ui::UiRoot* r = root(w);
  r->layout();
  const float vw = static_cast<float>(r->virtualWidth()), vh = static_cast<float>(r->virtualHeight());
  std::vector<std::pair<std::string, Area>> areas;
  for (const std::string& name : names) {
    qv::Object* o = w.find(name);
    ASSERT_NE(o, nullptr) << where << ": " << name;
    const Area a = touchArea(w, *o);
    EXPECT_GE(a.l, -0.5f) << where << ": " << name;
    EXPECT_GE(a.t, -0.5f) << where << ": " << name;
    EXPECT_LE(a.r, vw + 0.5f) << where << ": " << name;
    EXPECT_LE(a.b, vh + 0.5f) << where << ": " << name;
    qv::Object* hit = r->hitTest({(a.l + a.r) / 2, (a.t + a.b) / 2});
    EXPECT_EQ(hit, o) << where << ": a touch on " << name << " reaches " << (hit ? hit->name() : "nothing");
    areas.push_back({name, a});
  }
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j) {
      const Area a = areas[i].second, b = areas[j].second;
      const bool overlap = a.l < b.r - 0.5f && b.l < a.r - 0.5f && a.t < b.b - 0.5f && b.t < a.b - 0.5f;
      EXPECT_FALSE(overlap) << where << ": " << areas[i].first << " and " << areas[j].first << " overlap";
    }
}

void expectHidden(qv::test::World& w, const std::vector<std::string>& names, const std::string& where) {
  qv::ui::UiRoot* r = root(w);
  for (const std::string& name : names) {
    qv::Object* o = w.find(name);
    if (!o) continue;
    const Area a = touchArea(w, *o);
    qv::Object* hit = r->hitTest({(a.l + a.r) / 2, (a.t + a.b) / 2});
    EXPECT_NE(hit, o) << where << ": " << name << " takes touches while its view is closed";
  }
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Shape {
  const char* name;
  int width, height;
  bool twoColumns;  // landscape: the sliders beside the effects view
};

TEST(ScreenLayout, LandscapeShowsThePadsTheEffectsAndTheSlidersOrOneShotsAtOnceAtEveryAspect) {
  for (Shape s : {Shape{"4:3", 800, 600, false}, Shape{"16:10", 1280, 800, false}, Shape{"16:9", 1920, 1080, true},
                  Shape{"21:9", 2520, 1080, true}}) {
    qv::test::World w(options());
    open(w, s.width, s.height);
    auto* layout = w.find("UI Root")->getComponent<qv::scenes::ScreenLayout>();
    ASSERT_TRUE(layout->plan().landscape) << s.name;
    EXPECT_EQ(layout->plan().twoViewColumns, s.twoColumns) << s.name;
    // The window is filled: the virtual screen has the window's shape.
    EXPECT_NEAR(static_cast<float>(root(w)->virtualWidth()) / root(w)->virtualHeight(),
                static_cast<float>(s.width) / s.height, 0.01f)
        << s.name;
    expectReachable(w, join(join(padsAndBars(), kEffects), s.twoColumns ? kSliders : std::vector<std::string>{}),
                    s.name);
    // The one-shots tab puts the one-shots where the sliders (or the effects) were; the pads stay.
    w.click("ShotsTab");
    w.frames(2);
    expectReachable(w, join(join(padsAndBars(), kShots), s.twoColumns ? kEffects : std::vector<std::string>{}),
                    std::string(s.name) + " one-shots");
    if (!s.twoColumns) expectHidden(w, kEffects, std::string(s.name) + " one-shots");
    // The piano takes the column of the view beside the pads: its keys, and nothing under them
    // (a black key lies over the white ones beside it, so the two kinds are looked at apart).
    w.click("ShotsTab");
    w.press("PianoButton");
    w.frames(2);
    const std::vector<std::string> white = {"PianoKey48", "PianoKey50", "PianoKey60", "PianoKey71",
                                            "PianoOctaveDown", "PianoOctaveUp"};
    expectReachable(w, join(padsAndBars(), join(white, s.twoColumns ? kEffects : std::vector<std::string>{})),
                    std::string(s.name) + " piano");
    expectReachable(w, {"PianoKey49", "PianoKey54", "PianoKey66", "PianoKey70"}, std::string(s.name) + " piano's black keys");
    expectHidden(w, join(kSliders, kShots), std::string(s.name) + " piano");
  }
}

TEST(ScreenLayout, PortraitKeepsOneViewOverThePadsFromNineBySixteenToThreeByFour) {
  for (Shape s : {Shape{"9:16", 540, 960, false}, Shape{"3:4", 600, 800, false}}) {
    qv::test::World w(options());
    open(w, s.width, s.height);
    auto* layout = w.find("UI Root")->getComponent<qv::scenes::ScreenLayout>();
    ASSERT_FALSE(layout->plan().landscape) << s.name;
    EXPECT_NEAR(static_cast<float>(root(w)->virtualWidth()) / root(w)->virtualHeight(),
                static_cast<float>(s.width) / s.height, 0.01f)
        << s.name;
    expectReachable(w, padsAndBars(), s.name);
    expectHidden(w, kEffects, s.name);
    w.click("EffectsTab");
    w.frames(2);
    std::vector<std::string> bars = padsAndBars();
    bars.erase(bars.begin(), bars.begin() + 42);  // the pads are under the effects view
    expectReachable(w, join(bars, kEffects), std::string(s.name) + " effects");
  }
}

// Captions of one kind come out at one size: the pad captions of every row, in a language whose
// group words differ most in length, and the tools buttons' captions; none under 11 pixels.
TEST(ScreenLayout, CaptionsOfOneKindShareOneSizeInEveryLanguage) {
  for (const char* language : {"Japanese", "Russian", "German"}) {
    for (Shape s : {Shape{"16:9", 1280, 720, true}, Shape{"9:16", 360, 640, false}}) {
      qv::test::World w(options());
      w.runtime().app().setSystemLanguage(language);
      // The fonts the window draws with, so the words have their real widths.
      auto target = qv::render::OffscreenTarget::create(s.width, s.height);
      ASSERT_NE(target, nullptr);
      qv::render::Renderer renderer(target->renderer(), w.assets());
      w.runtime().services().set<qv::ui::TextMeasurer>(&renderer.textMeasurer());
      open(w, s.width, s.height);
      w.frames(3);
      for (const std::vector<std::string>& kind :
           {std::vector<std::string>{"Beat1/name", "Bass1/name", "Lead1/name", "Pad1/name", "Fx1/name", "Perc1/name",
                                     "Vox1/name"},
            std::vector<std::string>{"VolumeButton/caption", "PitchButton/caption", "PanButton/caption",
                                     "PianoButton/caption", "FXbtnsprt/caption"}}) {
        std::vector<float> pixels;
        for (const std::string& name : kind) {
          qv::Object* o = w.find(name);
          ASSERT_NE(o, nullptr) << name;
          auto* label = o->getComponent<qv::ui::Label>();
          pixels.push_back(static_cast<float>(label->effectiveFontSize()) * o->worldScale().y * root(w)->scale());
          EXPECT_GE(pixels.back(), 10.99f) << language << " " << s.name << ": " << name << " " << label->text();
        }
        for (size_t i = 1; i < pixels.size(); ++i)
          EXPECT_FLOAT_EQ(pixels[i], pixels[0]) << language << " " << s.name << ": " << kind[i] << " and " << kind[0];
      }
    }
  }
}

// Two worlds with the same seed play the same loops; one is resized from portrait to
// landscape and back while they play. The mixes are the same sample for sample, and the
// marker, the open view and "rev" are where they were.
TEST(ScreenLayout, AResizeAcrossSquareWhileLoopsPlayChangesNothingThatSounds) {
  qv::test::World still(options()), turned(options());
  for (qv::test::World* w : {&still, &turned}) {
    open(*w, 540, 960);
    w->press("Beat1");
    w->seconds(0.5);
    w->press("Bass2");
    w->click("EffectsTab");
    w->pointerOn("FXController", {0.5f, -0.4f}, qv::PointerEvent::Kind::Down);
    w->seconds(0.3);
    w->pointerOn("FXController", {0.5f, -0.4f}, qv::PointerEvent::Kind::Up);
    w->takeAudio();
  }
  const qv::Vec3 marker = turned.find("FXController/circle")->transform().localPosition;
  std::vector<float> a, b;
  for (int step = 0; step < 3; ++step) {
    if (step == 1) resize(turned, 1920, 1080);
    if (step == 2) resize(turned, 540, 960);
    if (step > 0) still.frames(2);
    still.seconds(0.7);
    turned.seconds(0.7);
    std::vector<float> sa = still.takeAudio(), sb = turned.takeAudio();
    a.insert(a.end(), sa.begin(), sa.end());
    b.insert(b.end(), sb.begin(), sb.end());
    if (step == 1) {
      EXPECT_TRUE(turned.find("UI Root")->getComponent<qv::scenes::ScreenLayout>()->plan().landscape);
    }
  }
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 44100u);
  size_t differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  EXPECT_EQ(differ, 0u);
  float energy = 0;
  for (float v : b) energy += v * v;
  EXPECT_GT(energy, 1.0f);  // the loops played throughout
  EXPECT_EQ(turned.find("FXController/circle")->transform().localPosition.x, marker.x);
  EXPECT_EQ(turned.find("FXController/circle")->transform().localPosition.y, marker.y);
  EXPECT_EQ(FXMaster::alphaOf(turned.find("FX_panel")), FXMaster::alphaOf(still.find("FX_panel")));
  EXPECT_EQ(turned.settings().getInt("rev", -1), still.settings().getInt("rev", -1));
}

}  // namespace
