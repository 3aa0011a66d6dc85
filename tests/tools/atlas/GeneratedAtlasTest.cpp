// The atlases the build generated: every sprite the app asks for by name is there, inside an
// image of the stated size, with usable slice borders.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/AtlasIndex.h"
#include "tests/harness/TestPaths.h"

namespace qv::render {
namespace {

std::filesystem::path atlasDir() {
  return qv::test::assetsDir() / "atlas";
}

AtlasIndex loadOrFail(const std::string& name) {
  std::string error;
  auto index = AtlasIndex::load(atlasDir() / (name + ".json"), error);
  if (!index) ADD_FAILURE() << name << ": " << error;
  return index ? std::move(*index) : AtlasIndex{};
}

uint32_t pixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

TEST(GeneratedAtlas, HoldsEverySpriteTheAppNames) {
  const AtlasIndex main = loadOrFail("main");
  const char* required[] = {// Sprite names the screens set by name.
                            "Oneshot pad@2x", "Oneshot pad on@2x", "Rec", "Rec on", "theme off", "scroll ",
                            "knob no spin ", "lightGreen", "loaded light on", "icon-up", "icon-file",
                            "icon-folder", "Oval 90@3x", "OvalGray 90@3x", "logo-cyrcle", "fade",
                            // The kit's building blocks and the scenes' icons.
                            "white", "rounded", "rounded glow", "circle", "ring", "icon-beat", "icon-bass",
                            "icon-lead", "icon-pad", "icon-fx", "icon-perc", "icon-vox", "arrow-left",
                            "arrow-right", "icon-play", "icon-stop", "icon-random", "icon-reset", "icon-mic",
                            "icon-record", "knob", "knob-ring", "slider-track", "slider-thumb"};
  for (const char* name : required)
    EXPECT_NE(main.find(name), nullptr) << "main atlas lacks \"" << name << "\"";
  // The trailing blanks are part of the names.
  EXPECT_EQ(main.find("scroll"), nullptr);
  EXPECT_EQ(main.find("knob no spin"), nullptr);

  const AtlasIndex follow = loadOrFail("FollowUs/FollowUs");
  for (const char* name : {"logo-cyrcle", "fade", "icon-facebook", "icon-twitter", "icon-soundcloud",
                           "icon-youtube", "icon-instagram"}) {
    EXPECT_NE(follow.find(name), nullptr) << "FollowUs atlas lacks \"" << name << "\"";
  }
}

TEST(GeneratedAtlas, ImagesMatchTheirTablesAndTintableSpritesAreWhite) {
  for (const std::string name : {"main", "FollowUs/FollowUs"}) {
    SCOPED_TRACE(name);
    const AtlasIndex index = loadOrFail(name);
    SDL_Surface* loaded = IMG_Load(index.imagePath().string().c_str());
    ASSERT_NE(loaded, nullptr) << index.imagePath();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(image->w, index.width());
    EXPECT_EQ(image->h, index.height());
    for (const auto& sprite : index.names()) {
      const AtlasSprite* s = index.find(sprite);
      EXPECT_LE(s->x + s->w, image->w) << sprite;
      EXPECT_LE(s->y + s->h, image->h) << sprite;
    }
    if (name == "main") {
      // Tinting multiplies, so these must be pure white where they are drawn.
      for (const char* white : {"white", "rounded", "circle", "icon-stop"}) {
        const AtlasSprite* s = index.find(white);
        EXPECT_EQ(pixelAt(image, s->x + s->w / 2, s->y + s->h / 2), 0xFFFFFFFFu) << white;
      }
      const AtlasSprite* rounded = index.find("rounded");
      EXPECT_TRUE(rounded->sliced());
      EXPECT_EQ(pixelAt(image, rounded->x, rounded->y) >> 24, 0u) << "rounded corners are transparent";
      // Edge extrusion: the pixel just outside "white" repeats its edge.
      const AtlasSprite* w = index.find("white");
      EXPECT_EQ(pixelAt(image, w->x - 1, w->y + 1), 0xFFFFFFFFu);
    }
    SDL_FreeSurface(image);
  }
}

}  // namespace
}  // namespace qv::render
