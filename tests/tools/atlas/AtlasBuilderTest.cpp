/*
 * Exercises the atlas tool one stage at a time and then as a whole. Packing, manifest parsing and
 * the pixel work run on data held in memory, so those tests need no files. The last test writes a
 * drawing to a temporary folder, builds an atlas from it and reads the resulting table back, so it
 * also needs the rsvg-convert program.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/render/AtlasIndex.h"
#include "tools/atlas/AtlasBuilder.h"
#include "tools/atlas/AtlasManifest.h"
#include "tools/atlas/AtlasPacker.h"

namespace qv::atlas {
namespace {

// Both rectangles grow by pad on every side, so pad 1 demands a gap of 2 pixels. With a ending at
// x = 10, b at x = 12 passes (11 < 11 is false) and b at x = 11 counts as overlapping.
bool overlap(const PackedRect& a, const PackedRect& b, int pad) {
  return a.x - pad < b.x + b.w + pad && b.x - pad < a.x + a.w + pad && a.y - pad < b.y + b.h + pad &&
         b.y - pad < a.y + a.h + pad;
}

TEST(AtlasPacker, PlacesEveryRectInsideWithoutOverlapIncludingPadding) {
  std::vector<AtlasPacker::Size> sizes;
  // A fixed formula instead of random numbers keeps the sizes varied but the same on every run.
  // Widths stay within 8 to 207 and heights within 8 to 157, so each fits a 512 wide sheet.
  for (int i = 0; i < 60; ++i) sizes.push_back({8 + (i * 37) % 200, 8 + (i * 53) % 150});
  const PackResult r = AtlasPacker::pack(sizes, 512, 2);
  ASSERT_TRUE(r.ok);
  // Clearing the lowest set bit leaves zero only for a single-bit number: 512 & 511 is 0, while
  // 768 & 767 is 512.
  EXPECT_EQ(r.height & (r.height - 1), 0) << "power of two";
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(r.rects[i].w, sizes[i].w);
    EXPECT_GE(r.rects[i].x, 2);
    EXPECT_GE(r.rects[i].y, 2);
    EXPECT_LE(r.rects[i].x + r.rects[i].w + 2, r.width);
    EXPECT_LE(r.rects[i].y + r.rects[i].h + 2, r.height);
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(r.rects[i], r.rects[j], 1)) << i << " and " << j;
  }
  // Packing the same sizes again must give the same positions, so the layout may not depend on
  // anything but the input.
  const PackResult again = AtlasPacker::pack(sizes, 512, 2);
  for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(again.rects[i].x, r.rects[i].x);
  EXPECT_FALSE(AtlasPacker::pack({{600, 10}}, 512, 2).ok);
}

TEST(AtlasManifest, RejectsBadEntriesWithAReason) {
  // The second string only has to occur somewhere in the error, so messages can be reworded as
  // long as they keep that word. In the last case the borders need 3 + 3 = 6 pixels of a sprite
  // that is 4 wide.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "not a JSON object"},
      {R"({"sprites": []})", "atlas"},
      {R"({"atlas": "../x", "sprites": []})", "atlas"},
      {R"({"atlas": "a"})", "sprites"},
      {R"({"atlas": "a", "sprites": [{"name": "x", "svg": "x.svg", "w": 0, "h": 4}]})", "size"},
      {R"({"atlas": "a", "sprites": [{"name": "x", "svg": "x.svg", "w": 4, "h": 4},
                                      {"name": "x", "svg": "y.svg", "w": 4, "h": 4}]})",
       "twice"},
      {R"({"atlas": "a", "sprites": [{"name": "x", "svg": "x.svg", "w": 4, "h": 4, "border": [3, 0, 3, 0]}]})",
       "borders"},
  };
  for (const auto& [json, reason] : cases) {
    std::string error;
    EXPECT_FALSE(AtlasManifest::parse(json, error)) << json;
    EXPECT_NE(error.find(reason), std::string::npos) << json << " -> " << error;
  }
  std::string error;
  // The name ends in a blank on purpose: names are lookup keys, and trimming would change them.
  const auto ok = AtlasManifest::parse(
      R"({"atlas": "Dir/Name", "sprites": [{"name": "a b ", "svg": "a.svg", "w": 4, "h": 6,
          "border": [1, 2, 1, 2], "replace": {"#FFF": "#000"}}]})",
      error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->sprites[0].name, "a b ");
  EXPECT_EQ(ok->sprites[0].border, (std::array<int, 4>{1, 2, 1, 2}));
  EXPECT_EQ(ok->sprites[0].replace.at("#FFF"), "#000");
}

TEST(AtlasBuilder, BleedsColourIntoTransparencyAndExtrudesEdges) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  auto px = [&](int x, int y) -> uint32_t& {
    // The pitch is in bytes and may include row padding, so it is divided by 4 to step in 32-bit
    // pixels.
    return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
  };
  px(2, 1) = 0xFF336699u;
  // Each pass carries colour one pixel further, so two passes from x = 2 reach x = 4 and leave x =
  // 5 untouched.
  AtlasBuilder::bleed(s, 2);
  EXPECT_EQ(px(2, 1), 0xFF336699u);
  EXPECT_EQ(px(3, 1), 0x00336699u) << "colour without alpha";
  EXPECT_EQ(px(4, 1), 0x00336699u) << "second pass";
  EXPECT_EQ(px(5, 1), 0u) << "beyond the passes";

  SDL_FillRect(s, nullptr, 0);
  px(2, 1) = 0xFFFF0000u;
  px(3, 1) = 0xFF00FF00u;
  // The block is 2 by 1 pixels at (2, 1), extruded by 1, so red repeats to the left and green to
  // the right.
  AtlasBuilder::extrude(s, 2, 1, 2, 1, 1);
  EXPECT_EQ(px(1, 1), 0xFFFF0000u);
  EXPECT_EQ(px(4, 1), 0xFF00FF00u);
  EXPECT_EQ(px(1, 0), 0xFFFF0000u) << "corners take the corner pixel";
  EXPECT_EQ(px(3, 2), 0xFF00FF00u);
  EXPECT_EQ(px(0, 1), 0u);
  SDL_FreeSurface(s);
}

// The whole tool on two tiny drawings, through the real rasteriser, read back by the renderer's
// own table reader.
TEST(AtlasBuilder, WritesAnAtlasTheRendererReads) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const auto dir = std::filesystem::temp_directory_path() / ("quorvel-atlas-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "art");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the builder reads it.
  std::ofstream(dir / "art" / "box.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#FF0000"/></svg>)";
  AtlasManifest m;
  m.atlas = "Sub/Test";
  m.folder = dir / "art";
  m.sprites.push_back({"red box", "box.svg", 20, 10, {4, 0, 4, 0}, {}});
  m.sprites.push_back({"green box", "box.svg", 10, 10, {0, 0, 0, 0}, {{"#FF0000", "#00FF00"}}});
  AtlasBuilder builder(SvgRasterizer("rsvg-convert"), dir);
  std::string error;
  ASSERT_TRUE(builder.build(m, dir / "out", error)) << error;

  auto index = qv::render::AtlasIndex::load(dir / "out" / "Sub" / "Test.json", error);
  ASSERT_TRUE(index) << error;
  ASSERT_NE(index->find("red box"), nullptr);
  EXPECT_EQ(index->find("red box")->w, 20);
  EXPECT_EQ(index->find("red box")->left, 4);
  ASSERT_NE(index->find("green box"), nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(index->imagePath()));

  m.sprites.push_back({"absent", "missing.svg", 4, 4, {0, 0, 0, 0}, {}});
  EXPECT_FALSE(builder.build(m, dir / "out", error));
  EXPECT_NE(error.find("missing.svg"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::atlas
