// A real window under Xvfb: the renderer draws into it through SDL's OpenGL renderer (Mesa's
// software GL here) and through SDL's own software renderer, and the window's screenshot shows
// the items where the letterboxed mapping puts them. Run by ctest through xvfb-run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>

#include <functional>

#include "platform/render/Overlay.h"
#include "platform/render/Window.h"
#include "tests/platform/render/RenderTestSupport.h"

// Last: X's headers define names (None) that the headers above use.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace qv::render {
namespace {

using testing::itemAt;

// Steps through rows by the surface's pitch, which counts bytes, so it is divided by 4 to index
// 32-bit pixels: with a pitch of 2400, row 100 starts at index 60000. The surface must already
// hold 4-byte pixels with red, green and blue in the low 24 bits; the mask drops the top byte, so
// alpha never affects a comparison.
uint32_t pixelOf(SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
}

// Gives each test a fresh window on the SDL render driver named by the parameter. A skip or a
// failed open in SetUp keeps the test body from running, so the bodies use `window` without a null
// check.
class XvfbWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through xvfb-run)";
    // SDL reads this hint when it creates a renderer, so it must be set before the window opens.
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
  // The hint is only a preference: SDL can fall back to another driver, and the test would then
  // pass without testing the one it names.
  EXPECT_EQ(window->rendererName(), GetParam());
  Renderer renderer(window->renderer(), testing::assetsDir());
  Overlay overlay(window->renderer());
  // The 1080-wide layout is drawn at half size behind a 30-pixel bar, so this sprite covers x 30 +
  // 540 / 2 = 300 to 500 and y 480 to 680 in the window. The pixel (400, 580) checked below is its
  // centre.
  auto sprite = itemAt(ui::DrawKind::Sprite, 540, 960, 400, 400, Color::hex(0x00FF00));
  sprite.sprite = "white";
  auto label = itemAt(ui::DrawKind::Label, 0, 1500, 1080, 200);
  label.text = "Quorvel";
  label.fontSize = 120;
  const std::vector<ui::DrawItem> items = {itemAt(ui::DrawKind::Rect, 0, 0, 1080, 400, Color::hex(0xFF0000)),
                                           sprite, label};
  Input input;
  bool quit = false;
  // The driver's name keeps the two parameter runs from overwriting each other's file.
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
    // The items are drawn before the overlay, so the overlay's text ends up on top of them.
    renderer.render(items);
    overlay.render();
    // Taken before present(), because SDL treats the back buffer's content as invalid once it has
    // been presented.
    if (frame == 2) {
      ASSERT_TRUE(window->saveScreenshot(file));
    }
    window->present();
  }
  EXPECT_EQ(input.screenWidth(), 600);
  // A 9:16 picture 960 high is 540 wide, which leaves (600 - 540) / 2 = 30 on each side.
  EXPECT_FLOAT_EQ(renderer.mapping().offsetX, 30);

  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  // The loaded PNG may have another pixel layout; the conversion gives pixelOf the 32-bit one it
  // needs.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(shot->w, 600);
  EXPECT_EQ(shot->h, 960);
  EXPECT_EQ(pixelOf(shot, 10, 100), 0x000000u) << "left bar";
  EXPECT_EQ(pixelOf(shot, 300, 100), 0xFF0000u) << "rect";
  EXPECT_EQ(pixelOf(shot, 400, 580), 0x00FF00u) << "tinted sprite";
  EXPECT_EQ(pixelOf(shot, 300, 400), 0x101218u) << "background";
  // The label's box, y 1500 to 1700 in the layout, lands on rows 750 to 850. Counting pixels with
  // a high blue value avoids depending on exact glyph shapes; the background's blue is only 0x18.
  int bright = 0;
  for (int y = 750; y < 850; ++y) {
    for (int x = 30; x < 570; ++x) bright += (pixelOf(shot, x, y) & 0xFF) > 200;
  }
  EXPECT_GT(bright, 500) << "label text";
  int overlayText = 0;
  // These rows end above the label's box, which starts at 750, so label pixels cannot be counted
  // as overlay text.
  for (int y = 700; y < 730; ++y) {
    for (int x = 30; x < 230; ++x) overlayText += (pixelOf(shot, x, y) & 0xFF) > 200;
  }
  EXPECT_GT(overlayText, 20) << "overlay text";
  SDL_FreeSurface(shot);
  std::filesystem::remove(file);
}

// What the window shows (read back from the X server), as 0xRRGGBB rows.
std::vector<uint32_t> shownPicture(Window& window) {
  SDL_SysWMinfo wm;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in first and fails without it.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window.sdlWindow(), &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
  // Waits until the X server has handled the requests already sent on this connection, so the read
  // sees their result.
  XSync(wm.info.x11.display, False);
  const int w = window.width(), h = window.height();
  // X requires the window to be mapped and the area read to lie on the screen; otherwise the
  // request ends in a BadMatch error.
  XImage* image = XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = XGetPixel(image, x, y) & 0xFFFFFFu;
  }
  XDestroyImage(image);
  return pixels;
}

// Opens a window of the test's renderer and waits until X shows it, so nothing presented is lost.
std::unique_ptr<Window> shownWindow(const char* driver, bool showAreas) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  WindowOptions options;
  options.showAreas = showAreas;
  options.width = 540;
  options.height = 960;
  auto window = Window::open(options);
  if (!window) return nullptr;
  Input input;
  bool quit = false;
  // Polls for about a second at most (200 times 5 ms). The window is returned even if no expose
  // event came.
  for (int i = 0; i < 200; ++i) {
    if (window->pollEvents(input, quit).exposed) break;
    SDL_Delay(5);
  }
  return window;
}

// Frames drawn in parts look on the screen exactly as the same frames drawn and shown whole, on
// both renderers: the software renderer and OpenGL's unswapped back buffer put only the changed
// areas on the screen; OpenGL's texture (a GL that cannot show parts) is copied out whole.
TEST_P(XvfbWindow, PartialPresentsShowWhatWholeFramesShow) {
  // The fixture's window is not used here and could cover the windows opened below, spoiling what
  // is read back from X.
  window.reset();
  using ui::DrawItem;
  using ui::DrawKind;
  auto sprite = [](const char* name, float x, float y, float w, float h, Color c, uint64_t id) {
    DrawItem item = itemAt(DrawKind::Sprite, x, y, w, h, c);
    item.sprite = name;
    item.objectId = id;
    return item;
  };
  std::vector<DrawItem> base;
  base.push_back(sprite("rounded", 20, 40, 1040, 600, Color{0.2f, 0.3f, 0.9f, 0.9f}, 1));
  for (int i = 0; i < 5; ++i) {
    base.push_back(sprite("rounded", 40.f + 200.f * static_cast<float>(i), 80, 180, 180, Color::hex(0xFF4D6D),
                          10 + static_cast<uint64_t>(i)));
  }
  DrawItem caption = itemAt(DrawKind::Label, 100, 700, 800, 120);
  caption.text = "Quorvel";
  caption.fontSize = 80;
  caption.objectId = 20;
  base.push_back(caption);
  DrawItem fill = sprite("white", 100, 1000, 300, 300, Color::hex(0x00FFFF), 30);
  fill.spriteType = ui::SpriteType::Filled;
  fill.fillDirection = ui::FillDirection::Radial360;
  fill.fillAmount = 0.3f;
  base.push_back(fill);
  DrawItem meter = itemAt(DrawKind::Rect, 950, 1300, 60, 400, Color{1, 1, 1, 0.7f});
  meter.objectId = 40;
  base.push_back(meter);

  auto find = [](std::vector<DrawItem>& v, uint64_t id) -> DrawItem& {
    for (DrawItem& i : v) {
      if (i.objectId == id) return i;
    }
    // A mistyped id stops the test instead of leaving a frame without its change.
    throw std::runtime_error("no item " + std::to_string(id));
  };
  // The changes add up, each applied to the items the previous one left. Moving pad 13 by (7, 33)
  // is 3.5 and 16.5 window pixels, so its edges fall between pixels; pad 12 is removed last.
  const std::vector<std::function<void(std::vector<DrawItem>&)>> changes = {
      [&](auto& v) { find(v, 11).color.a = 0.4f; },
      [&](auto& v) { find(v, 20).text = "Quorvel 2"; },
      [&](auto& v) { find(v, 40).corners[0].y = find(v, 40).corners[1].y = 1500; },
      [&](auto& v) { find(v, 30).fillAmount = 0.7f; },
      [&](auto& v) {
        for (Vec2& c : find(v, 13).corners) c = c + Vec2{7, 33};
      },
      [&](auto& v) { std::erase_if(v, [](const DrawItem& i) { return i.objectId == 12; }); },
  };
  // Runs the frames through one window, partial or whole, and keeps what the screen showed.
  struct Counts {
    int partialFrames = 0, partialPresents = 0;
  };
  auto run = [&](bool partial, bool showAreas, Counts& counts) {
    std::vector<std::vector<uint32_t>> shown;
    auto w = shownWindow(GetParam(), showAreas);
    // An ASSERT cannot be used in a function that returns a value, so failure is reported as an
    // empty list, which the callers' size checks catch.
    if (!w) return shown;
    Renderer renderer(w->renderer(), testing::assetsDir());
    renderer.setPictureKept(w->keepsPicture());
    std::vector<DrawItem> items = base;
    // Frame 0 draws the unchanged base, so six changes give seven pictures.
    for (size_t frame = 0; frame <= changes.size(); ++frame) {
      if (frame > 0) changes[frame - 1](items);
      if (!partial) {
        renderer.render(items);
        w->present();
      } else if (renderer.renderChanges(items) == Renderer::FrameUpdate::Partial) {
        ++counts.partialFrames;
        w->present(renderer.lastDamage());
      } else {
        w->present();
      }
      // Read after every frame, so a wrong area is caught even if a later frame would paint over
      // it.
      shown.push_back(shownPicture(*w));
    }
    counts.partialPresents = w->partialPresents();
    return shown;
  };
  const bool gl = std::string(GetParam()) == "opengl";
  Counts none;
  const auto whole = run(false, true, none);
  ASSERT_EQ(whole.size(), changes.size() + 1);
  // Only OpenGL runs both ways; the software renderer runs with areas shown.
  for (bool showAreas : gl ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
    SCOPED_TRACE(showAreas ? "areas shown" : "whole window shown");
    Counts counts;
    const auto partial = run(true, showAreas, counts);
    ASSERT_EQ(partial.size(), whole.size());
    EXPECT_EQ(counts.partialFrames, static_cast<int>(changes.size())) << "every change is drawn in parts";
    // With showAreas off the frames are still drawn in parts, but none may be presented in parts.
    EXPECT_EQ(counts.partialPresents, showAreas ? counts.partialFrames : 0);
    for (size_t frame = 0; frame < whole.size(); ++frame) {
      // Without this, a failed read would pass: an empty picture has no pixels to differ.
      ASSERT_FALSE(whole[frame].empty());
      size_t differ = 0;
      for (size_t i = 0; i < whole[frame].size(); ++i) differ += partial[frame][i] != whole[frame][i];
      EXPECT_EQ(differ, 0u) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, XvfbWindow, ::testing::Values("opengl", "software"));

}  // namespace
}  // namespace qv::render
