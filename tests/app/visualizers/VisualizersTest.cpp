/*
 * Drives the level meter, the progress fills and the vertical bar in a headless world and checks
 * what they leave on sprites, widgets and the log. MeterWorld builds a meter and runs one frame
 * before a test touches its grid; the tests then either pass a level to VisHorGrid themselves or
 * let time run and read what the meter did. Row 0 of the grid is read back as a string with one
 * letter per column, so an expected picture can be written as text. The fill and bar tests build
 * their own scenes and compare positions and amounts worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "app/visualizers/MiniVisualizer.h"
#include "app/visualizers/VertBar.h"
#include "app/visualizers/VisualizerInit.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "tests/harness/World.h"

namespace {

// A meter of `columns` x `rows` elements over a frame 1000 x 100, and an optional looping
// source of `clip` for it to hear.
struct MeterWorld {
  // The grid size and the looks are set inside the build callback, after addComponent, so they are
  // in place before the first frame. The template element is a child of the frame widget. A given
  // clip is already playing when that frame runs.
  MeterWorld(int columns, int rows, qv::ClipPtr clip = nullptr,
             std::array<std::string, 4> looks = {"off", "on", "mid", "top"}) {
    world.build([&](qv::Runtime& rt) {
      qv::Object* meter = rt.createObject("Meter");
      auto* frame = rt.createObject("Visualizer_BG", meter)->addComponent<qv::ui::Widget>(1000, 100);
      rt.createObject("Visualizer_element", &frame->object())->addComponent<qv::ui::Sprite>("off");
      vis = meter->addComponent<VisualizerInit>();
      vis->V_xnum = columns;
      vis->V_ynum = rows;
      vis->sprites = looks;
      if (clip) {
        auto* source = rt.createObject("Music")->addComponent<qv::AudioSource>();
        source->setClip(clip);
        source->setLoop(true);
        source->play();
      }
    });
    world.frame();
  }
  // Any name other than off, on and mid reads as 't', an empty or unexpected one included, so a
  // 't' alone does not prove the top look.
  std::string row0() const {
    std::string out;
    for (qv::Object* cell : vis->Obj_clone[0]) {
      const std::string& s = cell->getComponent<qv::ui::Sprite>()->spriteName();
      out += s == "off" ? '.' : s == "on" ? 'o' : s == "mid" ? 'm' : 't';
    }
    return out;
  }
  qv::test::World world;
  VisualizerInit* vis = nullptr;
};

// One second of mono noise at 44100 Hz. The fixed generator seed gives the same samples on every
// run, so the level the meter hears does not vary between runs.
qv::ClipPtr noise(float amplitude) {
  auto clip = qv::Clip::create("noise", 44100, 1, 44100);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-amplitude, amplitude);
  std::vector<float> data(44100);
  for (float& v : data) v = d(rng);
  clip->setData(data, 0);
  return clip;
}

TEST(LevelMeter, LightsColumnsByAmountWithTheUpperLooks) {
  struct Case {
    int columns, rows;
    float f;  // the shaped level; the meter passes f * rows
    const char* lit;
  };
  // With ten columns, 0.35 lights three (3.5 cut down), and a full row is five "on", three "mid"
  // and two "top". A level of 7 lights no more than 1 does. A single column is also the last one,
  // so it takes the top look; over ten rows it is dark at 0.09 * 10 = 0.9 and lit at 0.1 * 10 = 1.
  const Case cases[] = {
      {10, 1, 0.0f, ".........."}, {10, 1, 0.35f, "ooo......."}, {10, 1, 1.0f, "ooooommmtt"},
      {10, 1, 7.0f, "ooooommmtt"}, {1, 10, 0.09f, "."},          {1, 10, 0.1f, "t"},
  };
  for (const Case& c : cases) {
    MeterWorld m(c.columns, c.rows);
    m.vis->VisHorGrid(0, c.f * float(c.rows));
    EXPECT_EQ(m.row0(), c.lit) << c.columns << "x" << c.rows << " at " << c.f;
  }
}

TEST(LevelMeter, TheElementsTileTheFrameAndTheTemplateHides) {
  MeterWorld m(4, 2);
  // The table is indexed by row first, then by column: two rows of four. Columns run from left to
  // right and rows upwards, as the last two checks confirm.
  ASSERT_EQ(m.vis->Obj_clone.size(), 2u);
  ASSERT_EQ(m.vis->Obj_clone[0].size(), 4u);
  EXPECT_FALSE(m.vis->Obj_to_clone->activeSelf());
  auto* first = m.vis->Obj_clone[0][0]->getComponent<qv::ui::Sprite>();
  auto* last = m.vis->Obj_clone[1][3]->getComponent<qv::ui::Sprite>();
  EXPECT_EQ(first->width(), 245);  // 0.98 / 4 of 1000
  // Rows follow the same rule as columns: 0.98 / 2 of 100.
  EXPECT_EQ(first->height(), 49);
  EXPECT_LT(first->worldRect().left, last->worldRect().left);
  EXPECT_LT(first->worldRect().bottom, last->worldRect().bottom);
}

TEST(LevelMeter, ShapesTheBandLevel) {
  EXPECT_FLOAT_EQ(VisualizerInit::meterAmount(0), 0);
  EXPECT_FLOAT_EQ(VisualizerInit::meterAmount(1), 1);
  // The input is worked out backwards: its fourth root is 0.1 / pi, and pi times that is 0.1. The
  // same shape at 1 would give about 3.14, so the expected 1 above shows the upper limit.
  EXPECT_NEAR(VisualizerInit::meterAmount(std::pow(0.1f / 3.1415927f, 4.f)), 0.1f, 1e-5);
}

TEST(LevelMeter, IsDarkInSilenceAndLitByLoudMusic) {
  MeterWorld quiet(10, 1);
  quiet.world.seconds(0.2);
  EXPECT_EQ(quiet.row0(), "..........");

  MeterWorld loud(10, 1, noise(0.3f));
  loud.world.seconds(0.2);
  EXPECT_EQ(loud.row0(), "ooooommmtt");
}

TEST(LevelMeter, CutsItsGridToTheTableAndFillsMissingLooks) {
  // Both counts are above the limit. The cut shows in the field for the columns and in the table's
  // size for the rows.
  MeterWorld wide(150, 120);
  EXPECT_EQ(wide.vis->V_xnum, VisualizerInit::kMaxCells);
  EXPECT_EQ(wide.vis->Obj_clone.size(), size_t(VisualizerInit::kMaxCells));
  wide.vis->VisHorGrid(0, 1.0f * 100);  // the whole top row lit: no element out of the table

  // The two empty looks are reported by their index in the array, 2 and 3. With all four looks
  // given, the same full row would end in three 'm' and two 't'.
  MeterWorld gaps(10, 1, nullptr, {"off", "on", "", ""});
  EXPECT_TRUE(gaps.world.logged("sprite name 2"));
  EXPECT_TRUE(gaps.world.logged("sprite name 3"));
  gaps.vis->VisHorGrid(0, 1.0f);
  EXPECT_EQ(gaps.row0(), "oooooooooo") << "the upper looks fall back to the lit one, never to nothing";
}

TEST(LevelMeter, ALostElementRebuildsOnceAndALostFrameGoesDarkQuietly) {
  MeterWorld m(10, 1);
  m.world.runtime().destroy(m.vis->Obj_clone[0][4]);
  // Five frames, so an error repeated on each frame would count 5 rather than 1.
  m.world.frames(5);
  auto errors = [&] {
    return std::count_if(m.world.logLines().begin(), m.world.logLines().end(),
                         [](const std::string& line) { return line.find("error visual") != std::string::npos; });
  };
  EXPECT_EQ(errors(), 1) << "one gap, one rebuild";
  EXPECT_EQ(m.vis->Obj_clone[0].size(), 10u);
  for (qv::Object* cell : m.vis->Obj_clone[0]) EXPECT_TRUE(m.world.runtime().alive(cell));

  // The earlier rebuild's line is cleared away, so the count below covers only the lost frame.
  // Twenty frames with at most two lines leave room for a late report but not for one per frame.
  m.world.clearLog();
  m.world.runtime().destroy(m.vis->Obj_frame);
  m.world.frames(20);
  EXPECT_LE(errors(), 2) << "no rebuild and no log line on every frame";
}

TEST(ProgressFill, FollowsTheGroupVoiceOrItsOwnParent) {
  qv::test::World world;
  MiniVisualizer* padFill = nullptr;
  MiniVisualizer* micFill = nullptr;
  qv::AudioSource* voice = nullptr;
  qv::AudioSource* mic = nullptr;
  world.build([&](qv::Runtime& rt) {
    // The fill starts at 0, so an amount read later was set by the component.
    auto make = [&](qv::Object* parent) {
      qv::Object* filler = rt.createObject("Filler", parent);
      filler->addComponent<qv::ui::Sprite>()->setFillAmount(0);
      return filler->addComponent<MiniVisualizer>();
    };
    qv::Object* group = rt.createObject("Beat");
    voice = group->addComponent<qv::AudioSource>();
    voice->setClip(qv::Clip::create("eight", 8 * 44100, 1, 44100));
    // The pad's filler sits two levels below the voice: its own parent, Beat1, has no source,
    // which is why asource stays null until Awaker. The microphone's filler has its source on the
    // direct parent and finds it unaided.
    padFill = make(rt.createObject("Beat1", group));
    qv::Object* m1 = rt.createObject("M1");
    mic = m1->addComponent<qv::AudioSource>();
    mic->setClip(qv::Clip::create("four", 4 * 44100, 1, 44100));
    micFill = make(m1);
  });
  EXPECT_EQ(padFill->asource, nullptr) << "a pad's fill waits for its pad to wake it";
  EXPECT_EQ(micFill->asource, mic);
  padFill->Awaker();
  EXPECT_EQ(padFill->asource, voice);

  voice->play();
  voice->setTime(3.0);
  mic->play();
  mic->setTime(1.0);
  world.frame(0.02);  // one fixed tick
  // 3 s of 8 s is 0.375 and 1 s of 4 s is 0.25. One tick of 0.02 s can move them by 0.0025 and
  // 0.005, which the tolerances just cover.
  EXPECT_NEAR(padFill->s->fillAmount(), 0.375f, 0.003f);
  EXPECT_NEAR(micFill->s->fillAmount(), 0.25f, 0.006f);
}

TEST(VertBar, TheSliderMovesThePanelAndTheThumbFollows) {
  qv::test::World world;
  VertBar* bar = nullptr;
  qv::ui::Slider* slider = nullptr;
  qv::ui::Panel* panel = nullptr;
  world.build([&](qv::Runtime& rt) {
    qv::Object* list = rt.createObject("List");
    list->addComponent<qv::ui::Widget>(300, 400);
    panel = list->addComponent<qv::ui::Panel>();
    list->transform().localPosition = {0, 50, 0};
    qv::Object* barObject = rt.createObject("Bar");
    barObject->addComponent<qv::ui::Widget>(20, 200);
    slider = barObject->addComponent<qv::ui::Slider>();
    bar = barObject->addComponent<VertBar>();
    bar->panel = panel;
    bar->thumb = rt.createObject("Thumb", barObject)->addComponent<qv::ui::Widget>(20, 20);
  });
  world.frames(3);
  // The list starts at y = 50 and the bar is 200 high, so y0 is 50 + 24 = 74.
  EXPECT_FLOAT_EQ(bar->y0, 50 + 200 * 0.12f);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  slider->setValue(1);
  // The panel moves within setValue, with no frame in between; the thumb catches up on the next
  // frame. At value 1 the panel is 100 above y0, at 174.
  EXPECT_FLOAT_EQ(panel->object().transform().localPosition.y, bar->y0 + 100);
  world.frame();
  EXPECT_FLOAT_EQ(bar->thumb->object().transform().localPosition.y, 100);
  panel->object().transform().localPosition.y = bar->y0 + 500;  // moved past the bar's range
  world.frame();
  // An offset of 500 leaves the thumb at 100, the same place as the slider's full value.
  EXPECT_FLOAT_EQ(bar->thumb->object().transform().localPosition.y, 100);
}

}  // namespace
