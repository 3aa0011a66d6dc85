/*
 * Draws lists of items into an off-screen picture and checks single pixels, counts of bright
 * pixels, frame statistics and log lines. The fixture makes a target and a renderer on it, and its
 * draw() renders and flushes before a test reads pixels. Items are placed in virtual pixels, 1080
 * x 1920, while pixel() takes screen pixels, so on the 540 x 960 target positions are halved. The
 * fixture's tests run once with baking and once without, and both must meet the same expectations.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <string>

#include "platform/render/AtlasCatalog.h"
#include "platform/render/PngWriter.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace qv::render {
namespace {

using testing::itemAt;
using testing::LogRecorder;
using ui::DrawKind;

// The colour expected where nothing was drawn; SavesThePictureAsPng repeats it as 0x101218.
constexpr Rgba kBackground{0x10, 0x12, 0x18, 255};

// Alpha is not compared. The tolerance of 3 leaves room for rounding in blending and scaling,
// which may differ between the two paths.
bool near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A colour written with braces needs its own parentheses at the call, since the preprocessor would
// split Rgba{255, 0, 0, 255} at its commas.
#define EXPECT_PIXEL(target, x, y, colour)        \
  EXPECT_TRUE(near((target).pixel(x, y), colour)) \
      << "at " << (x) << "," << (y) << ": " << str((target).pixel(x, y))

// Every drawing test runs twice: with the software renderer's baked path and with the general
// path an accelerated renderer takes.
class OffscreenRender : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    target = OffscreenTarget::create(540, 960);
    ASSERT_TRUE(target);
    renderer = std::make_unique<Renderer>(target->renderer(), testing::assetsDir());
    EXPECT_TRUE(renderer->baking()) << "the software renderer bakes by default";
    // Baking is on after construction, so the general case has to switch it off before the first
    // draw.
    renderer->setBaking(GetParam());
  }
  void draw(const std::vector<ui::DrawItem>& items) {
    renderer->render(items);
    target->flush();
  }
  ui::DrawItem sprite(const std::string& name, float x, float y, float w, float h, Color c = Color::white()) {
    auto item = itemAt(DrawKind::Sprite, x, y, w, h, c);
    item.sprite = name;
    return item;
  }
  // Screen pixels inside a virtual rectangle brighter than the background.
  int litPixels(float x, float y, float w, float h) {
    int n = 0;
    for (int sy = static_cast<int>(y / 2); sy < static_cast<int>((y + h) / 2); ++sy) {
      for (int sx = static_cast<int>(x / 2); sx < static_cast<int>((x + w) / 2); ++sx) {
        const Rgba p = target->pixel(sx, sy);
        // The channels must sum to more than 384. White (765) counts and so does magenta (510),
        // but pure red or green (255) does not, so this suits white or light items only.
        n += p.r + p.g + p.b > 3 * 128;
      }
    }
    return n;
  }

  // The renderer draws on the target's SDL renderer. Members are destroyed in reverse order, so
  // declaring the target first keeps it alive until the renderer is gone.
  std::unique_ptr<OffscreenTarget> target;
  std::unique_ptr<Renderer> renderer;
};

TEST_P(OffscreenRender, RectsLandScaledWithTintAlphaAndClip) {
  auto clipped = itemAt(DrawKind::Rect, 0, 1000, 1080, 200, Color::hex(0x00FF00));
  clipped.clip = {true, 100, 1000, 200, 200};  // only x 100..300 survives
  // White at alpha 0.5 over the background's red 0x10 gives (255 + 16) / 2 = 135.5, the 0x88
  // expected below.
  draw({itemAt(DrawKind::Rect, 100, 100, 200, 100, Color::hex(0xFF0000)),
        itemAt(DrawKind::Rect, 0, 400, 1080, 100, Color{1, 1, 1, 0.5f}), clipped,
        itemAt(DrawKind::Rect, 500, 1600, 100, 100, Color{0, 0, 1, 0})});
  EXPECT_PIXEL(*target, 100, 75, (Rgba{255, 0, 0, 255}));  // virtual (200, 150)
  // Virtual x 100 to 300 is screen x 50 to 150, so 49 and 151 lie just outside the rect.
  EXPECT_PIXEL(*target, 49, 75, kBackground);
  EXPECT_PIXEL(*target, 151, 75, kBackground);
  // Half-transparent white over the background.
  EXPECT_PIXEL(*target, 270, 225, (Rgba{0x88, 0x89, 0x8C, 255}));
  // Screen x 100 is virtual 200, inside the clip; x 200 is virtual 400, inside the item but
  // outside its clip.
  EXPECT_PIXEL(*target, 100, 550, (Rgba{0, 255, 0, 255}));
  EXPECT_PIXEL(*target, 200, 550, kBackground);
  EXPECT_PIXEL(*target, 275, 825, kBackground) << "an invisible item draws nothing";
  EXPECT_EQ(renderer->lastFrame().items, 4);
  // The item with alpha 0 is counted among the items but not among the rects.
  EXPECT_EQ(renderer->lastFrame().rects, 3);
}

TEST_P(OffscreenRender, AtlasSpritesSimpleSlicedFilledAndTinted) {
  auto sliced = sprite("rounded", 0, 300, 1080, 400, Color::hex(0x3366FF));
  sliced.spriteType = ui::SpriteType::Sliced;
  auto filled = sprite("white", 0, 800, 1000, 200, Color::hex(0xFFFF00));
  filled.spriteType = ui::SpriteType::Filled;
  filled.fillDirection = ui::FillDirection::Horizontal;
  filled.fillAmount = 0.5f;
  // On screen this is the square from (0, 600) to (200, 800) with its centre at (100, 700), so the
  // three points read below lie in its top-right, top-left and bottom-right quadrants.
  auto radial = sprite("white", 0, 1200, 400, 400, Color::hex(0x00FFFF));
  radial.spriteType = ui::SpriteType::Filled;
  radial.fillDirection = ui::FillDirection::Radial360;
  radial.fillAmount = 0.25f;
  draw({sprite("white", 0, 0, 200, 200, Color::hex(0xFF0000)), sliced, filled, radial});

  EXPECT_PIXEL(*target, 50, 50, (Rgba{255, 0, 0, 255}));
  // The sliced panel keeps its 20-pixel rounded corners at full width: the very corner is
  // background, the middle of each edge is filled.
  EXPECT_PIXEL(*target, 270, 250, (Rgba{0x33, 0x66, 0xFF, 255}));
  EXPECT_PIXEL(*target, 1, 151, kBackground);
  EXPECT_PIXEL(*target, 270, 152, (Rgba{0x33, 0x66, 0xFF, 255}));
  EXPECT_PIXEL(*target, 2, 250, (Rgba{0x33, 0x66, 0xFF, 255}));
  // Horizontal fill of one half: left drawn, right not.
  EXPECT_PIXEL(*target, 100, 450, (Rgba{255, 255, 0, 255}));
  EXPECT_PIXEL(*target, 400, 450, kBackground);
  // A quarter radial fill from 12 o'clock: the top-right quadrant only.
  EXPECT_PIXEL(*target, 150, 650, (Rgba{0, 255, 255, 255}));
  EXPECT_PIXEL(*target, 50, 650, kBackground);
  EXPECT_PIXEL(*target, 150, 750, kBackground);
  EXPECT_EQ(renderer->lastFrame().missing, 0);
}

TEST_P(OffscreenRender, MirroredAndRotatedQuads) {
  // A diamond: a quad turned 45 degrees is drawn through the geometry path.
  ui::DrawItem diamond = itemAt(DrawKind::Rect, 0, 0, 0, 0, Color::hex(0xFF8800));
  // The corners go clockwise from the top point, around the centre (540, 400).
  diamond.corners[0] = {540, 200};
  diamond.corners[1] = {740, 400};
  diamond.corners[2] = {540, 600};
  diamond.corners[3] = {340, 400};
  const auto play = sprite("icon-play", 0, 1000, 400, 400);  // a triangle pointing right
  auto mirrored = sprite("icon-play", 600, 1000, 400, 400);
  mirrored.flipX = true;
  draw({diamond, play, mirrored});
  EXPECT_PIXEL(*target, 270, 200, (Rgba{255, 0x88, 0, 255}));
  // This is virtual (360, 220): inside the diamond's bounding box but outside its edges, so
  // drawing the box instead of the turned quad would fail here.
  EXPECT_PIXEL(*target, 180, 110, kBackground);
  // Each icon is split into two halves 200 virtual pixels wide, and the half with the triangle's
  // base has more lit pixels.
  EXPECT_GT(litPixels(0, 1000, 200, 400), litPixels(200, 1000, 200, 400)) << "the wide end is on the left";
  EXPECT_LT(litPixels(600, 1000, 200, 400), litPixels(800, 1000, 200, 400)) << "mirrored: on the right";
}

TEST_P(OffscreenRender, MissingSpriteIsMagentaAndLoggedOnce) {
  LogRecorder log;
  const auto missing = sprite("no such sprite", 0, 0, 200, 200);
  draw({missing, missing});
  draw({missing});
  EXPECT_PIXEL(*target, 50, 50, (Rgba{255, 0, 255, 255}));
  EXPECT_EQ(log.count("no such sprite"), 1);
  // The count is for the last frame alone, which held one such item; the first frame held two.
  EXPECT_EQ(renderer->lastFrame().missing, 1);
}

TEST_P(OffscreenRender, MissingAtlasDrawsPlainRectsAndLogsOnce) {
  LogRecorder log;
  // With no atlas to look in, the item is filled with its own colour, not with the magenta of a
  // missing sprite.
  auto item = sprite("fade", 0, 0, 200, 200, Color::hex(0x00FF00));
  item.atlas = "Nowhere/Nothing";
  draw({item, item});
  EXPECT_PIXEL(*target, 50, 50, (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(log.count("Nowhere/Nothing"), 1);
  // The other atlas the app uses loads by its path name.
  auto follow = sprite("icon-youtube", 400, 0, 256, 256);
  follow.atlas = "FollowUs/FollowUs";
  draw({follow});
  EXPECT_EQ(renderer->lastFrame().missing, 0);
  // Screen (264, 64) is virtual (528, 128), the middle of the icon.
  EXPECT_GT(target->pixel(264, 64).r, 200);  // the red badge
}

TEST_P(OffscreenRender, LabelsDrawAlignedText) {
  auto label = [&](ui::TextAlign align, float y) {
    auto l = itemAt(DrawKind::Label, 40, y, 1000, 120, Color::white());
    l.text = "Quorvel";
    l.fontSize = 64;
    l.align = align;
    return l;
  };
  draw({label(ui::TextAlign::Left, 100), label(ui::TextAlign::Right, 300)});
  // The windows cover the two ends of the label's box, 40 to 440 and 640 to 1040. The word must
  // fit in one of them for the other to stay empty.
  const int leftOfLeft = litPixels(40, 100, 400, 120), rightOfLeft = litPixels(640, 100, 400, 120);
  const int leftOfRight = litPixels(40, 300, 400, 120), rightOfRight = litPixels(640, 300, 400, 120);
  EXPECT_GT(leftOfLeft, 100);
  EXPECT_EQ(rightOfLeft, 0);
  EXPECT_EQ(leftOfRight, 0);
  EXPECT_GT(rightOfRight, 100);
  EXPECT_EQ(litPixels(0, 600, 1080, 600), 0);
  // The labels share their text and size, but differing in alignment they are kept as two entries.
  EXPECT_EQ(renderer->text().cachedCount(), 2u);
}

TEST_P(OffscreenRender, LabelsWrapAndSpaceLetters) {
  auto l = itemAt(DrawKind::Label, 0, 0, 1080, 400);
  l.text = "one two three four five six";
  l.fontSize = 48;
  l.lineWidth = 300;
  int lines = 0;
  // The surface belongs to the caller, who frees it.
  SDL_Surface* wrapped = renderer->text().renderSurface(l, 0.5f, &lines);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_GE(lines, 2);
  EXPECT_LE(wrapped->w, 152);  // 300 virtual pixels at half scale, plus the 1-pixel margins
  SDL_FreeSurface(wrapped);

  // A line width of 0 turns wrapping off, so both texts are one line and their widths can be
  // compared.
  l.lineWidth = 0;
  SDL_Surface* plain = renderer->text().renderSurface(l, 0.5f);
  // 10 virtual pixels are 5 on the screen at scale 0.5.
  l.spacingX = 10;
  SDL_Surface* spaced = renderer->text().renderSurface(l, 0.5f);
  ASSERT_TRUE(plain && spaced);
  EXPECT_NEAR(spaced->w - plain->w, 26 * 5, 8);  // 26 gaps of 5 screen pixels
  SDL_FreeSurface(plain);
  SDL_FreeSurface(spaced);
}

TEST_P(OffscreenRender, LetterboxesAWideOutput) {
  auto wide = OffscreenTarget::create(800, 960);
  ASSERT_TRUE(wide);
  Renderer r(wide->renderer(), testing::assetsDir());
  r.setBaking(GetParam());
  r.render({itemAt(DrawKind::Rect, 0, 0, 1080, 1920, Color::hex(0xFF0000))});
  // The height sets the scale, 960 / 1920 = 0.5. The picture is then 540 wide, and (800 - 540) / 2
  // = 130 remains on each side.
  EXPECT_FLOAT_EQ(r.mapping().offsetX, 130);
  EXPECT_PIXEL(*wide, 100, 480, (Rgba{0, 0, 0, 255}));
  EXPECT_PIXEL(*wide, 700, 480, (Rgba{0, 0, 0, 255}));
  EXPECT_PIXEL(*wide, 400, 480, (Rgba{255, 0, 0, 255}));
  // Items are clipped to the virtual screen, so nothing spills onto the bars.
  r.render({itemAt(DrawKind::Rect, -500, 0, 2000, 100, Color::hex(0x00FF00))});
  // Without the clip the rect would begin at screen x 130 - 250 = -120 and cover this pixel.
  EXPECT_PIXEL(*wide, 100, 20, (Rgba{0, 0, 0, 255}));
  EXPECT_PIXEL(*wide, 400, 20, (Rgba{0, 255, 0, 255}));
}

TEST_P(OffscreenRender, TexturesFromFilesAndRegisteredPixels) {
  LogRecorder log;
  SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(blue, nullptr, 0xFF0000FFu);
  ASSERT_TRUE(renderer->textures().registerSurface("made", blue));
  // Per process: the baked and the general case run at the same time as tests of their own.
  const auto file =
      std::filesystem::temp_directory_path() / ("quorvel-render-texture-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(PngWriter::save(blue, file));
  // Freed before the first draw, so the registered texture must not depend on the caller still
  // holding the surface.
  SDL_FreeSurface(blue);

  auto made = itemAt(DrawKind::Texture, 0, 0, 200, 200);
  made.texture = "made";
  auto fromFile =
      itemAt(DrawKind::Texture, 400, 0, 200, 200, Color::hex(0xFF00FF));  // tinted: blue stays blue
  fromFile.texture = file.string();
  auto missing = itemAt(DrawKind::Texture, 800, 0, 200, 200);
  missing.texture = "no/such/image";
  // The missing image is drawn twice in one frame to show that it is logged once.
  draw({made, fromFile, missing, missing});
  EXPECT_PIXEL(*target, 50, 50, (Rgba{0, 0, 255, 255}));
  EXPECT_PIXEL(*target, 250, 50, (Rgba{0, 0, 255, 255}));
  EXPECT_PIXEL(*target, 450, 50, (Rgba{255, 0, 255, 255}));
  EXPECT_EQ(log.count("no/such/image"), 1);
  std::filesystem::remove(file);
}

TEST_P(OffscreenRender, TexturesAreMadeOnlyForWhatSdlDraws) {
  SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(blue, nullptr, 0xFF0000FFu);
  ASSERT_TRUE(renderer->textures().registerSurface("made", blue));
  SDL_FreeSurface(blue);
  auto image = itemAt(DrawKind::Texture, 0, 0, 200, 200);
  image.texture = "made";
  auto label = itemAt(DrawKind::Label, 0, 300, 1080, 120);
  label.text = "Quorvel";
  label.fontSize = 64;
  draw({sprite("white", 400, 0, 200, 200), image, label});
  // Baked, the software renderer reads the surfaces: a texture would be a second copy.
  const bool baked = GetParam();
  // This pointer is used again after the second draw, so the atlas must gain its texture in place,
  // not as a new object.
  const LoadedAtlas* atlas = renderer->atlases().find("");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->texture == nullptr, baked);
  EXPECT_EQ(renderer->textures().find("made")->texture == nullptr, baked);
  EXPECT_EQ(renderer->text().get(label, renderer->mapping().scale)->texture == nullptr, baked);
  EXPECT_PIXEL(*target, 50, 50, (Rgba{0, 0, 255, 255}));
  // 200 x 200 virtual pixels are 100 x 100 on the screen; 9000 of 10000 leaves room for soft
  // edges.
  EXPECT_GT(litPixels(400, 0, 200, 200), 9000);
  EXPECT_GT(litPixels(0, 300, 1080, 120), 100);
  // A turned sprite cannot be baked: its atlas gets a texture then, and it is drawn.
  auto turned = sprite("white", 0, 0, 0, 0);
  turned.corners[0] = {540, 760};
  turned.corners[1] = {740, 960};
  turned.corners[2] = {540, 1160};
  turned.corners[3] = {340, 960};
  draw({turned});
  // This matters for the baked case, where the texture was null until the turned sprite needed it.
  EXPECT_NE(atlas->texture, nullptr);
  // The window is 50 x 50 screen pixels and lies wholly inside the diamond, so nearly all 2500
  // should be lit.
  EXPECT_GT(litPixels(490, 910, 100, 100), 2000);
}

TEST_P(OffscreenRender, SavesThePictureAsPng) {
  // The rect covers the upper half, screen rows 0 to 479, so row 10 shows its colour and row 900
  // the background.
  draw({itemAt(DrawKind::Rect, 0, 0, 1080, 960, Color::hex(0x20C0A0))});
  const auto file = std::filesystem::temp_directory_path() / ("quorvel-render-shot-" + std::to_string(::getpid())) / "shot.png";
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(target->savePng(file));
  SDL_Surface* back = IMG_Load(file.string().c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 540);
  EXPECT_EQ(back->h, 960);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
  // The pitch is in bytes and a pixel has four, so pitch / 4 is the step from one row to the next.
  const uint32_t top = static_cast<uint32_t*>(rgba->pixels)[10 * rgba->pitch / 4 + 10];
  const uint32_t bottom = static_cast<uint32_t*>(rgba->pixels)[900 * rgba->pitch / 4 + 10];
  EXPECT_EQ(top & 0xFFFFFF, 0x20C0A0u);
  EXPECT_EQ(bottom & 0xFFFFFF, 0x101218u);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(back);
  // The removal also sets up the failing save below, which needs the folder to be gone.
  std::filesystem::remove_all(file.parent_path());
  EXPECT_FALSE(PngWriter::save(nullptr, file));
  // A folder that is not there is a failure, and none is made for it.
  EXPECT_FALSE(target->savePng(file));
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

// NaN, huge, negative and empty values go through each kind of drawing in one frame. The green bar
// comes last, so it shows that the frame was finished and that nothing before it left a state that
// hides it.
TEST_P(OffscreenRender, BadItemsNeverCrashOrSpill) {
  const float nan = std::nanf("");
  std::vector<ui::DrawItem> bad;
  bad.push_back(itemAt(DrawKind::Rect, nan, 0, 100, 100));
  bad.push_back(itemAt(DrawKind::Rect, 0, 0, 1e30f, 1e30f));
  // A negative size puts the corners in reverse order, and the colour has a NaN channel as well.
  bad.push_back(itemAt(DrawKind::Rect, 500, 500, -300, -300, Color{nan, 1, 1, 1}));
  auto clipped = itemAt(DrawKind::Rect, 0, 0, 1080, 1920, Color::hex(0xFF0000));
  clipped.clip = {true, nan, 1e30f, -5, nan};
  bad.push_back(clipped);
  auto fill = sprite("white", 0, 0, 100, 100);
  fill.spriteType = ui::SpriteType::Filled;
  fill.fillAmount = nan;
  bad.push_back(fill);
  // Two virtual pixels wide, far less than the sprite's two rounded corners need, and much taller
  // than the screen.
  auto sliced = sprite("rounded", 0, 0, 2, 90000);
  sliced.spriteType = ui::SpriteType::Sliced;
  bad.push_back(sliced);
  for (int size : {0, -5, 100000}) {
    auto label = itemAt(DrawKind::Label, 0, 0, 100, 100);
    label.text = "size";
    label.fontSize = size;
    label.lineWidth = -10;
    label.spacingX = -1000;
    bad.push_back(label);
  }
  auto tiny = itemAt(DrawKind::Label, 0, 0, 0, 0);
  // The text ends inside a four-byte character, and a line width of 1 is narrower than a letter.
  tiny.text = std::string(5000, 'x') + "\xF0\x9F";
  tiny.lineWidth = 1;
  bad.push_back(tiny);
  bad.push_back(itemAt(DrawKind::Rect, 0, 1800, 1080, 120, Color::hex(0x00FF00)));  // drawn after all of that
  draw(bad);
  // The number is exact: the other items are not rejected and have to get through the drawing
  // code.
  EXPECT_EQ(renderer->lastFrame().skipped, 2);
  EXPECT_PIXEL(*target, 270, 940, (Rgba{0, 255, 0, 255}));
}

// Sizes can be asked for with no SDL renderer at hand. An unknown sprite and an unknown atlas both
// give nullopt, and asking for the same missing atlas again adds no log line.
TEST(AtlasCatalog, GivesSpriteSizesWithoutARenderer) {
  LogRecorder log;
  AtlasCatalog catalog(testing::assetsDir());
  EXPECT_EQ(catalog.spriteSize("", "Oneshot pad@2x"), (Vec2{200, 200}));
  EXPECT_EQ(catalog.spriteSize("FollowUs/FollowUs", "fade"), (Vec2{16, 16}));
  EXPECT_EQ(catalog.spriteSize("", "nothing"), std::nullopt);
  EXPECT_EQ(catalog.spriteSize("Missing", "fade"), std::nullopt);
  EXPECT_EQ(catalog.spriteSize("Missing", "fade"), std::nullopt);
  EXPECT_EQ(log.count("Missing"), 1);
}

// True is the baked run and false the general one. The name function puts Baked or General at the
// end of each test's name, so a failure shows which path broke.
INSTANTIATE_TEST_SUITE_P(BakedAndGeneral, OffscreenRender, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Baked" : "General";
                         });

}  // namespace
}  // namespace qv::render
