/*
 * Draws ImGui panels through the same SDL renderer as the picture and checks the resulting pixels
 * and who gets the mouse. Each frame goes through beginFrame, the ImGui calls and endFrame; the
 * overlay is rendered after the picture, or the picture would cover it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include "platform/render/Overlay.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace qv::render {
namespace {

using testing::itemAt;

TEST(Overlay, DrawsImGuiPanelsOverThePicture) {
  auto target = OffscreenTarget::create(540, 960);
  ASSERT_TRUE(target);
  Renderer renderer(target->renderer(), testing::assetsDir());
  Overlay overlay(target->renderer());

  for (int frame = 0; frame < 2; ++frame) {  // ImGui sizes new windows on their first frame
    overlay.beginFrame(1.f / 60);
    // The panel covers rows 5 to 484, so the probe at row 800 further down lies below it.
    ImGui::SetNextWindowPos(ImVec2(0, 5));
    ImGui::SetNextWindowSize(ImVec2(540, 480));
    ImGui::Begin("Console", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("Warning: Wrong Key!");
    ImGui::End();
    overlay.endFrame();
    renderer.render({itemAt(ui::DrawKind::Rect, 0, 0, 1080, 1920, Color::hex(0x000000))});
    overlay.render();
  }
  target->flush();

  // The panel's translucent background lifts the black picture; the text adds bright pixels;
  // the lower half keeps the picture.
  EXPECT_GT(target->pixel(270, 400).b, 10);
  int bright = 0;
  for (int y = 5; y < 40; ++y) {
    for (int x = 0; x < 300; ++x) bright += target->pixel(x, y).r > 150;
  }
  EXPECT_GT(bright, 50);
  EXPECT_EQ(target->pixel(270, 800), (Rgba{0, 0, 0, 255}));
  EXPECT_FALSE(SDL_RenderIsClipEnabled(target->renderer())) << "the overlay restores the clip";
}

TEST(Overlay, TakesMouseOnlyOverItsPanels) {
  auto target = OffscreenTarget::create(540, 960);
  ASSERT_TRUE(target);
  Overlay overlay(target->renderer());
  // ImGui keeps no panel that is not submitted again, so the same one is described in every frame.
  auto frame = [&] {
    overlay.beginFrame(1.f / 60);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 200));
    ImGui::Begin("Panel");
    ImGui::End();
    overlay.endFrame();
  };
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 100;
  overlay.onSdlEvent(move);
  frame();
  // ImGui decides about the mouse at the start of a frame from the windows it already knows, so
  // the panel must exist from one frame before it can claim the pointer in the next.
  frame();
  EXPECT_TRUE(overlay.wantsMouse());
  move.motion.x = 400;
  move.motion.y = 700;
  overlay.onSdlEvent(move);
  frame();
  EXPECT_FALSE(overlay.wantsMouse());
}

}  // namespace
}  // namespace qv::render
