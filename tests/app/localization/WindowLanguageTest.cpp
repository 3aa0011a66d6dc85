// The real executable in a window under Xvfb picks its language from the locale: the same
// caption is drawn differently in English, Russian and Japanese, and no font or word is missing
// on the way (nothing is logged as a warning or an error).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

// The RGB bytes of a virtual-screen box of a screenshot (any window size; the picture is the
// 1080 x 1920 virtual screen scaled).
std::vector<int> boxPixels(const std::filesystem::path& png, float x, float y, float w, float h) {
  std::vector<int> out;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const float sx = static_cast<float>(s->w) / 1080.f, sy = static_cast<float>(s->h) / 1920.f;
  for (int py = static_cast<int>(y * sy); py < static_cast<int>((y + h) * sy); ++py) {
    for (int px = static_cast<int>(x * sx); px < static_cast<int>((x + w) * sx); ++px) {
      auto* p = static_cast<uint8_t*>(s->pixels) + py * s->pitch + px * 4;
      out.insert(out.end(), {p[0], p[1], p[2]});
    }
  }
  SDL_FreeSurface(s);
  return out;
}

long difference(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  long d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
  return d;
}

TEST(WindowLanguage, TheLocaleChoosesTheLanguageOfTheMainScreen) {
  TempDir dir;
  std::map<std::string, std::vector<int>> caption;
  for (const char* locale : {"C", "ru_RU.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(locale);
    auto shot = dir.path() / (std::string(locale) + ".png");
    auto data = dir.path() / locale;
    std::vector<std::string> argv{
        "xvfb-run",    "-a",         "-s",         "-screen 0 1280x1024x24 -noreset",
        quorvelPath(), "--seconds",  "1.2",        "--screenshot",
        shot.string(), "--data-dir", data.string()};
    auto r = runProgram(
        argv, {"LC_ALL=" + std::string(locale), "SDL_RENDER_DRIVER=software", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    // The key-label toggle's caption: KEYS, КЛАВИШИ, キー.
    caption[locale] = boxPixels(shot, 846, 192, 210, 36);
    ASSERT_FALSE(caption[locale].empty());
  }
  EXPECT_GT(difference(caption["C"], caption["ru_RU.UTF-8"]), 1000);
  EXPECT_GT(difference(caption["C"], caption["ja_JP.UTF-8"]), 1000);
  EXPECT_GT(difference(caption["ru_RU.UTF-8"], caption["ja_JP.UTF-8"]), 1000);
}

}  // namespace
}  // namespace qv::test
