// The main screen drawn by the real renderer off-screen, with several pads playing: the
// picture lands in the build folder (main-screen.png) and a few pixels are checked.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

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

TEST(MainScreen, DrawsLitPadsInTheirGroupColourAndOffPadsDark) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  w.settings().setInt("Help", 1);
  ASSERT_TRUE(w.loadScene("ios"));
  w.frame();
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
  shot.renderer->render(items);
  shot.target->flush();
  const char* build = std::getenv("QUORVEL_BUILD_DIR");
  std::filesystem::path file = std::filesystem::path(build ? build : ".") / "main-screen.png";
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

}  // namespace
