// The main screen drawn by the real renderer off-screen, with several pads playing: the
// picture lands in the build folder (main-screen.png) and a few pixels are checked.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <map>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/harness/TestPaths.h"

namespace {

struct Shot {
  std::unique_ptr<qv::render::OffscreenTarget> target;
  std::unique_ptr<qv::render::Renderer> renderer;
};

// The centre of an object's widget in picture pixels (the picture is the virtual screen scaled).
std::pair<int, int> centreOf(qv::Object* o, qv::ui::UiRoot& root, float scale) {
  qv::Vec2 world = o->getComponent<qv::ui::Widget>()->worldRect().center();
  qv::Vec2 v = root.worldToVirtual(world);
  return {static_cast<int>(v.x * scale), static_cast<int>(v.y * scale)};
}

// The main scene in a test world. With the tour marked as seen it does not cover the pads.
qv::test::WorldOptions mainSceneOptions() {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  return o;
}
bool openMainScreen(qv::test::World& w, bool tourSeen = true) {
  if (tourSeen) w.settings().setInt("Help", 1);
  if (!w.loadScene("ios")) return false;
  w.frame();
  return true;
}

TEST(MainScreen, DrawsLitPadsInTheirGroupColourAndOffPadsDark) {
  qv::test::World w(mainSceneOptions());
  ASSERT_TRUE(openMainScreen(w));
  for (const char* pad : {"Beat1", "Bass2", "Lead4", "Pad3", "Perc1", "Vox5"}) w.press(pad);
  w.queuePress("Fx2", true);
  w.tap("Shot3");
  w.seconds(1.9);

  const int width = 1080, height = 1920;
  const float scale = static_cast<float>(width) / 1080.f;
  Shot shot;
  shot.target = qv::render::OffscreenTarget::create(width, height);
  ASSERT_NE(shot.target, nullptr);
  shot.renderer = std::make_unique<qv::render::Renderer>(shot.target->renderer(), w.assets());
  auto* root = w.runtime().service<qv::ui::UiRoot>();
  ASSERT_NE(root, nullptr);
  w.runtime().input().setScreenSize(width, height);
  root->setTextMeasurer(&shot.renderer->textMeasurer());
  w.frame();
  std::vector<qv::ui::DrawItem> items;
  root->collectDrawList(items);
  shot.renderer->setVirtualSize(root->virtualWidth(), root->virtualHeight());
  shot.renderer->render(items);
  shot.target->flush();
  std::filesystem::path file = qv::test::buildDir() / "main-screen.png";
  EXPECT_TRUE(shot.target->savePng(file));
  EXPECT_EQ(shot.renderer->lastFrame().missing, 0);

  // A lit beat pad is mostly its row colour (0xFF4D6D); an off beat pad is dark.
  auto [lx, ly] = centreOf(w.find("Beat1"), *root, scale);
  qv::render::Rgba lit = shot.target->pixel(lx - 40, ly - 30);
  EXPECT_GT(lit.r, 180);
  EXPECT_LT(lit.g, 150);
  auto [ox, oy] = centreOf(w.find("Beat2"), *root, scale);
  qv::render::Rgba off = shot.target->pixel(ox - 40, oy - 30);
  EXPECT_LT(off.r + off.g + off.b, 200);
}

// Every view of the pad area drawn at the default window size, a small window and a
// landscape one (letterboxed): no sprite is missing and no caption of the screen breaks into
// a second line. The pictures land in the build folder (main-<view>-<size>.png).
TEST(MainScreen, EveryViewDrawsWholeAtTheDefaultASmallAndALandscapeSize) {
  struct View {
    const char* name;
    const char* tab;  // nullptr: the pads
  };
  struct Size {
    const char* name;
    int width, height;
  };
  for (View view : {View{"pads", nullptr}, View{"effects", "EffectsTab"}, View{"oneshots", "ShotsTab"}}) {
    for (Size size : {Size{"default", 540, 960}, Size{"small", 360, 640}, Size{"landscape", 1280, 720}}) {
      qv::test::World w(mainSceneOptions());
      ASSERT_TRUE(openMainScreen(w));
      for (const char* pad : {"Beat1", "Bass2", "Pad3"}) w.press(pad);
      if (view.tab) w.click(view.tab);
      w.press("Shot3");
      w.seconds(0.8);

      Shot shot;
      shot.target = qv::render::OffscreenTarget::create(size.width, size.height);
      ASSERT_NE(shot.target, nullptr);
      shot.renderer = std::make_unique<qv::render::Renderer>(shot.target->renderer(), w.assets());
      auto* root = w.runtime().service<qv::ui::UiRoot>();
      w.runtime().input().setScreenSize(size.width, size.height);
      root->setTextMeasurer(&shot.renderer->textMeasurer());
      w.frame();
      std::vector<qv::ui::DrawItem> items;
      root->collectDrawList(items);
      shot.renderer->setVirtualSize(root->virtualWidth(), root->virtualHeight());
      shot.renderer->render(items);
      shot.target->flush();
      const std::string file = std::string("main-") + view.name + "-" + size.name + ".png";
      EXPECT_TRUE(shot.target->savePng(qv::test::buildDir() / file));
      EXPECT_EQ(shot.renderer->lastFrame().missing, 0) << file;
      for (const char* name : {"RandomButton", "ResetButton", "LoopReset", "ButtonLowPass", "ButtonHiPass",
                               "ButtonDelay", "ButtonReverb", "ReverseTab", "EffectsTab", "ShotsTab",
                               "FXbtnsprt"}) {
        // A caption that does not fit on one line takes a second one inside its button, at no
        // less than 11 window pixels.
        qv::Object* button = w.find(name);
        auto* label = button->findChild("caption")->getComponent<qv::ui::Label>();
        EXPECT_LE(label->lines().size(), 2u) << name << " in " << file;
        EXPECT_LE(label->printedSize().y, static_cast<float>(button->getComponent<qv::ui::Widget>()->height()) + 0.5f)
            << name << " in " << file;
        EXPECT_GE(static_cast<float>(label->effectiveFontSize()) * label->object().worldScale().y * root->scale(), 10.99f)
            << name << " in " << file;
      }
    }
  }
}

// A session on the main screen drawn two ways, frame by frame: only what changed onto one
// picture, whole frames onto another. Every frame must come out the same, bit for bit, while
// loops play (meter and progress fills move every frame), pads light up and views change.
TEST(MainScreen, RedrawingOnlyWhatChangedGivesTheWholeFramesPixels) {
  qv::test::World w(mainSceneOptions());
  ASSERT_TRUE(openMainScreen(w));
  Shot partial, whole;
  for (Shot* shot : {&partial, &whole}) {
    shot->target = qv::render::OffscreenTarget::create(540, 960);
    ASSERT_NE(shot->target, nullptr);
    shot->renderer = std::make_unique<qv::render::Renderer>(shot->target->renderer(), w.assets());
  }
  auto* root = w.runtime().service<qv::ui::UiRoot>();
  ASSERT_NE(root, nullptr);
  w.runtime().input().setScreenSize(540, 960);
  root->setTextMeasurer(&whole.renderer->textMeasurer());
  std::map<qv::render::Renderer::FrameUpdate, int> updates;
  int frame = 0;
  auto drawAndCompare = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      w.frame();
      std::vector<qv::ui::DrawItem> items;
      root->collectDrawList(items);
      for (Shot* shot : {&partial, &whole}) shot->renderer->setVirtualSize(root->virtualWidth(), root->virtualHeight());
      ++updates[partial.renderer->renderChanges(items)];
      whole.renderer->render(items);
      partial.target->flush();
      whole.target->flush();
      SDL_Surface* a = partial.target->surface();
      SDL_Surface* b = whole.target->surface();
      ASSERT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h), 0) << "frame " << frame;
    }
  };
  drawAndCompare(5);
  for (const char* pad : {"Beat1", "Bass2", "Pad3"}) {
    w.press(pad);
    drawAndCompare(20);
  }
  w.queuePress("Fx2", true);
  drawAndCompare(10);
  w.queuePress("Fx2", false);
  w.tap("Shot3");
  drawAndCompare(30);
  w.click("EffectsTab");
  drawAndCompare(30);
  w.click("EffectsTab");
  drawAndCompare(20);
  EXPECT_GT(updates[qv::render::Renderer::FrameUpdate::Partial], 60) << "most frames redraw a part";
}

// A session on the main screen in which every frame's layout, however much of the tree it laid
// out again, is checked against a whole pass: the same draw list and the same object under
// every point. The tour's and the record button's pulses, playing loops, the effects view and
// the recordings panel sliding in and out all change parts of the tree.
TEST(MainScreen, LayingOutOnlyTheChangedPartsGivesTheWholePassResult) {
  for (bool tourSeen : {false, true}) {
    SCOPED_TRACE(tourSeen ? "tour seen" : "tour showing");
    qv::test::World w(mainSceneOptions());
    ASSERT_TRUE(openMainScreen(w, tourSeen));
    auto* root = w.runtime().service<qv::ui::UiRoot>();
    ASSERT_NE(root, nullptr);
    const uint64_t partialBefore = root->partialLayoutPasses();
    int frame = 0;
    auto hitsOnAGrid = [&] {
      std::vector<qv::Object*> hits;
      for (float y = 30; y < 1920; y += 60)
        for (float x = 30; x < 1080; x += 60) hits.push_back(root->hitTest({x, y}));
      return hits;
    };
    auto compare = [&](int frames) {
      for (int i = 0; i < frames; ++i, ++frame) {
        w.frame();
        std::vector<qv::ui::DrawItem> items, whole;
        root->collectDrawList(items);
        const std::vector<qv::Object*> hits = hitsOnAGrid();
        root->layout();
        root->collectDrawList(whole);
        ASSERT_EQ(items.size(), whole.size()) << "frame " << frame;
        for (size_t k = 0; k < items.size(); ++k) ASSERT_TRUE(items[k] == whole[k]) << "frame " << frame << " item " << k;
        ASSERT_TRUE(hits == hitsOnAGrid()) << "frame " << frame;
      }
    };
    compare(120);
    if (tourSeen) {
      for (const char* pad : {"Beat1", "Bass2", "Pad3"}) {
        w.press(pad);
        compare(20);
      }
      w.click("EffectsTab");
      compare(30);
      w.click("EffectsTab");
      compare(20);
      w.tap("RecButton_Open");
      compare(40);
      w.tap("BackButton");
      compare(40);
    }
    EXPECT_GT(root->partialLayoutPasses() - partialBefore, static_cast<uint64_t>(frame / 2))
        << "most frames lay out only a part";
  }
}

}  // namespace
