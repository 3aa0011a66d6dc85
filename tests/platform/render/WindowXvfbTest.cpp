// A real window under Xvfb: the renderer draws into it through SDL's OpenGL renderer (Mesa's
// software GL here) and through SDL's own software renderer, and the window's screenshot shows
// the items where the letterboxed mapping puts them. Run by ctest through xvfb-run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>

#include "platform/render/Overlay.h"
#include "platform/render/Window.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace qv::render {
namespace {

using testing::itemAt;

// The surface must have 32-bit pixels. SDL gives the pitch in bytes and may pad rows, so the row
// offset comes from pitch / 4 and not from the width. The mask drops alpha, leaving 0xRRGGBB to
// compare.
uint32_t pixelOf(SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
}

class XvfbWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through xvfb-run)";
    // SDL reads this hint when a renderer is created, so it has to be set before the window is
    // opened.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
    std::string error;
    WindowOptions options;
    options.width = 600;  // wider than 9:16, so there are bars left and right
    options.height = 960;
    window = Window::open(options, &error);
    ASSERT_TRUE(window) << error;
  }
  std::unique_ptr<Window> window;
};

TEST_P(XvfbWindow, DrawsLetterboxedAndSavesTheScreenshot) {
  EXPECT_EQ(window->rendererName(), GetParam());
  Renderer renderer(window->renderer(), testing::assetsDir());
  Overlay overlay(window->renderer());
  auto sprite = itemAt(ui::DrawKind::Sprite, 540, 960, 400, 400, Color::hex(0x00FF00));
  sprite.sprite = "white";
  auto label = itemAt(ui::DrawKind::Label, 0, 1500, 1080, 200);
  label.text = "Quorvel";
  label.fontSize = 120;
  // Items use a 1080 wide design space, drawn here at scale 0.5 with 30 px bars: 1080 * 0.5 + 2 *
  // 30 = 600. The sprite at (540, 960) therefore covers x 300 to 500 and y 480 to 680, and the
  // pixel checked at (400, 580) is its centre.
  const std::vector<ui::DrawItem> items = {itemAt(ui::DrawKind::Rect, 0, 0, 1080, 400, Color::hex(0xFF0000)),
                                           sprite, label};
  Input input;
  bool quit = false;
  const auto file =
      std::filesystem::temp_directory_path() / (std::string("quorvel-window-") + GetParam() + ".png");
  for (int frame = 0; frame < 3; ++frame) {
    window->pollEvents(input, quit);
    overlay.beginFrame(1.f / 60);
    ImGui::SetNextWindowPos(ImVec2(30, 700));
    ImGui::SetNextWindowSize(ImVec2(200, 100));
    ImGui::Begin("FPS", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("FPS = 60.0");
    ImGui::End();
    overlay.endFrame();
    renderer.render(items);
    // Drawn after the items so that the overlay lies on top of them.
    overlay.render();
    // The screenshot is taken before present(), because SDL treats the back buffer's contents as
    // invalid afterwards.
    if (frame == 2) {
      ASSERT_TRUE(window->saveScreenshot(file));
    }
    window->present();
  }
  EXPECT_EQ(input.screenWidth(), 600);
  EXPECT_FLOAT_EQ(renderer.mapping().offsetX, 30);

  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  // A loaded PNG may come in another pixel layout, while pixelOf needs 32-bit pixels with blue in
  // the low byte.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(shot->w, 600);
  EXPECT_EQ(shot->h, 960);
  EXPECT_EQ(pixelOf(shot, 10, 100), 0x000000u) << "left bar";
  EXPECT_EQ(pixelOf(shot, 300, 100), 0xFF0000u) << "rect";
  EXPECT_EQ(pixelOf(shot, 400, 580), 0x00FF00u) << "tinted sprite";
  EXPECT_EQ(pixelOf(shot, 300, 400), 0x101218u) << "background";
  // Exact glyph shapes are not compared. Bright blue values are counted in the label's box, design
  // y 1500 to 1700 or window y 750 to 850; the background's blue of 0x18 stays below the
  // threshold.
  int bright = 0;
  for (int y = 750; y < 850; ++y) {
    for (int x = 30; x < 570; ++x) bright += (pixelOf(shot, x, y) & 0xFF) > 200;
  }
  EXPECT_GT(bright, 500) << "label text";
  int overlayText = 0;
  // ImGui coordinates are window pixels, so this range needs no scaling or bar offset.
  for (int y = 700; y < 730; ++y) {
    for (int x = 30; x < 230; ++x) overlayText += (pixelOf(shot, x, y) & 0xFF) > 200;
  }
  EXPECT_GT(overlayText, 20) << "overlay text";
  SDL_FreeSurface(shot);
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Drivers, XvfbWindow, ::testing::Values("opengl", "software"));

}  // namespace
}  // namespace qv::render
