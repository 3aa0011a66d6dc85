#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "scenes/kitdemo/KitDemo.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

using scenes::KitDemoLayout;

struct Rgb {
  int r, g, b;
};

// The pixel of a PNG at a virtual-screen point, for the default 540 x 960 window (scale 1/2).
Rgb pixelAt(const std::filesystem::path& png, Vec2 virtualPoint) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return {-1, -1, -1};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  int x = static_cast<int>(virtualPoint.x * s->w / 1080.f),
      y = static_cast<int>(virtualPoint.y * s->h / 1920.f);
  auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  Rgb out{p[0], p[1], p[2]};
  SDL_FreeSurface(s);
  return out;
}

// The mean of R, G and B over a box of virtual-screen pixels (x, y, w, h) of a PNG.
double meanOver(const std::filesystem::path& png, float vx, float vy, float vw, float vh) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const float kx = static_cast<float>(s->w) / 1080.f, ky = static_cast<float>(s->h) / 1920.f;
  double sum = 0;
  long n = 0;
  for (int y = static_cast<int>(vy * ky); y < static_cast<int>((vy + vh) * ky); ++y) {
    for (int x = static_cast<int>(vx * kx); x < static_cast<int>((vx + vw) * kx); ++x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      sum += p[0] + p[1] + p[2];
      n += 3;
    }
  }
  SDL_FreeSurface(s);
  return n ? sum / static_cast<double>(n) : -1;
}

void expectColor(Rgb got, unsigned hex, const char* what) {
  Rgb want{static_cast<int>((hex >> 16) & 0xff), static_cast<int>((hex >> 8) & 0xff),
           static_cast<int>(hex & 0xff)};
  EXPECT_NEAR(got.r, want.r, 12) << what;
  EXPECT_NEAR(got.g, want.g, 12) << what;
  EXPECT_NEAR(got.b, want.b, 12) << what;
}

// The real executable in a real window under Xvfb, with the software renderer for exact pixels
// unless another one is named.
ProgramResult runInWindow(const std::vector<std::string>& args, const std::string& screen = "1280x1024",
                          const std::string& driver = "software") {
  std::vector<std::string> argv{"xvfb-run", "-a", "-s", "-screen 0 " + screen + "x24 -noreset", quorvelPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--no-probe");  // a window run would otherwise check the internet
  // SDL and the X and GL libraries it loads keep a few allocations to the end of the process;
  // leaks of our own code are caught by the unit tests.
  return runProgram(argv, {"SDL_RENDER_DRIVER=" + driver, "ASAN_OPTIONS=detect_leaks=0"});
}

TEST(Window, TappingTheKitDemoButtonShowsInTheScreenshot) {
  TempDir dir;
  auto script = dir.path() / "tap.txt";
  std::ofstream(script) << "# tap the demo button once the sheet is up\n0.5 tap DemoButton\n";
  auto before = dir.path() / "before.png";
  auto after = dir.path() / "after.png";
  auto r1 = runInWindow({"--scene", "kitdemo", "--seconds", "1.2", "--screenshot", before.string(),
                         "--data-dir", dir.path().string(), "--quiet"});
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  auto r2 = runInWindow({"--scene", "kitdemo", "--seconds", "1.2", "--script", script.string(),
                         "--screenshot", after.string(), "--data-dir", dir.path().string(), "--quiet"});
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  expectColor(pixelAt(before, KitDemoLayout::kIndicatorCenter), KitDemoLayout::kIndicatorOff,
              "before the tap");
  expectColor(pixelAt(after, KitDemoLayout::kIndicatorCenter), KitDemoLayout::kIndicatorOn, "after the tap");
  expectColor(pixelAt(after, {540, 15}), KitDemoLayout::kBackground, "sheet background");
}

// In a window as headless: a screenshot into a folder that is not there stops the start with
// exit code 1 (it used to run and exit 0 without a word).
TEST(Window, AScreenshotIntoAMissingFolderFailsTheRun) {
  TempDir dir;
  const auto nowhere = dir.path() / "nowhere";
  auto r = runInWindow({"--scene", "kitdemo", "--seconds", "0.5", "--screenshot", (nowhere / "x.png").string(),
                        "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("there is no folder " + nowhere.string()), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// The console is drawn over the upper half of the window only with --console, and the grave
// key hides its panel again.
TEST(Window, TheConsoleCoversTheUpperHalfAndTheGraveKeyHidesIt) {
  TempDir dir;
  auto plain = dir.path() / "plain.png", console = dir.path() / "console.png", hidden = dir.path() / "hidden.png";
  auto script = dir.path() / "grave.txt";
  std::ofstream(script) << "1.5 key BackQuote down\n1.6 key BackQuote up\n";
  const std::vector<std::string> common{"--seconds", "2.2", "--data-dir", dir.path().string(), "--quiet"};
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), common.begin(), common.end());
    auto r = runInWindow(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
  };
  run({"--screenshot", plain.string()});
  run({"--console", "--screenshot", console.string()});
  run({"--console", "--script", script.string(), "--screenshot", hidden.string()});
  auto upper = [](const std::filesystem::path& png) { return meanOver(png, 0, 300, 1080, 600); };
  auto lower = [](const std::filesystem::path& png) { return meanOver(png, 0, 1000, 1080, 800); };
  EXPECT_LT(upper(console), upper(plain) - 10) << "the panel darkens the upper half";
  EXPECT_NEAR(lower(console), lower(plain), 1.0) << "and leaves the lower half alone";
  EXPECT_NEAR(upper(hidden), upper(plain), 1.0) << "hidden by the grave key";
}

TEST(Window, ScriptNamingAMissingObjectStopsWithTheLine) {
  TempDir dir;
  auto script = dir.path() / "bad.txt";
  std::ofstream(script) << "0.1 tap DemoButton\n0.2 tap NoSuchButton\n";
  auto r = runProgram({quorvelPath(), "--headless", "--scene", "kitdemo", "--seconds", "2", "--script",
                       script.string(), "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("NoSuchButton"), std::string::npos) << r.output;
}

struct PictureSize {
  int w = 0, h = 0;
};
PictureSize pictureSize(const std::filesystem::path& png) {
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return {};
  PictureSize out{s->w, s->h};
  SDL_FreeSurface(s);
  return out;
}

TEST(Window, OpensPortraitWithinTheDisplayOrAtTheSizeAskedFor) {
  TempDir dir;
  struct Case {
    std::string screen;
    std::vector<std::string> args;
    PictureSize want;  // 0 x 0: portrait 9:16, below the screen's height
  };
  for (const Case& c : {Case{"1366x768", {}, {}}, Case{"1280x1024", {}, {540, 960}},
                        Case{"1366x768", {"--window", "800x450"}, {800, 450}}}) {
    auto shot = dir.path() / "shot.png";
    std::vector<std::string> args{"--seconds", "0.5", "--screenshot", shot.string(), "--data-dir",
                                  dir.path().string(), "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = runInWindow(args, c.screen);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const PictureSize got = pictureSize(shot);
    if (c.want.w > 0) {
      EXPECT_EQ(got.w, c.want.w) << c.screen;
      EXPECT_EQ(got.h, c.want.h) << c.screen;
    } else {
      EXPECT_LE(got.h, 768 - 40) << c.screen << ": room is left for the title bar";
      EXPECT_GE(got.h, 600) << c.screen;
      EXPECT_NEAR(static_cast<double>(got.w) / got.h, 9.0 / 16, 0.01) << got.w << " x " << got.h;
    }
  }
}

// F11 puts the window on the whole screen and back; the choice is stored as "fullscreen" and
// the next start opens as the last one was left. The window carries the app's icon.
TEST(Window, F11SwitchesFullScreenAndTheNextStartOpensAsItWasLeft) {
  TempDir dir;
  auto script = dir.path() / "f11.txt";
  std::ofstream(script) << "0.3 key F11 down\n0.35 key F11 up\n";
  auto shot = dir.path() / "shot.png";
  const auto run = [&](bool pressF11) {
    std::vector<std::string> args{"--seconds", "1", "--screenshot", shot.string(), "--data-dir", dir.path().string()};
    if (pressF11) args.insert(args.end(), {"--script", script.string()});
    auto r = runInWindow(args, "1280x1024");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("no window icon"), std::string::npos) << r.output;
    return pictureSize(shot);
  };
  struct Step {
    bool pressF11;
    PictureSize want;
  };
  for (const Step& step : {Step{true, {1280, 1024}}, Step{false, {1280, 1024}}, Step{true, {540, 960}}}) {
    const PictureSize got = run(step.pressF11);
    EXPECT_EQ(got.w, step.want.w) << (step.pressF11 ? "F11" : "restart");
    EXPECT_EQ(got.h, step.want.h) << (step.pressF11 ? "F11" : "restart");
  }
}

TEST(Window, TheInterfaceTreeIsWrittenFromAWindowedRunToo) {
  TempDir dir;
  auto dump = dir.path() / "ui.json";
  // Long enough for the main screen however slow the first frames are: the first one can carry
  // the clock a third of a second, and the start screen's half second counts from there.
  auto r = runInWindow({"--seconds", "1.5", "--dump-ui", dump.string(), "--data-dir", dir.path().string(),
                        "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dump);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"path\": \"UI Root/MainPanel\""), std::string::npos);
}

// Left alone (nothing playing or recording, no tour), the main screen changes only with the
// record button's ambient pulse, at most 10 steps a second: the window shows no more pictures
// than that after the first second, and the loop sleeps between them instead of running at
// the frame rate, on both renderers. Playing loops, the meter and the pads' progress move on
// every frame, but small changes are shown at most 30 times a second.
TEST(Window, TheMainScreenShowsNoMorePicturesThanItsChangesNeed) {
  const struct Case {
    const char* driver;
    bool playing;
    double seconds;
    int perSecond;  // the most pictures a second after the first second
  } cases[] = {{"software", false, 5, 10}, {"opengl", false, 5, 10}, {"opengl", true, 4.5, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.playing ? " playing" : " idle"));
    TempDir dir;
    std::vector<std::string> args{"--seconds", std::to_string(c.seconds), "--data-dir", dir.path().string(),
                                  "--audio", "null"};
    if (c.playing) {
      auto script = dir.path() / "play.txt";
      // Once the main screen is up (the start screen takes a second or so).
      std::ofstream(script) << "1.5 key 1 down\n1.55 key 1 up\n1.6 key Q down\n1.65 key Q up\n";
      args.insert(args.end(), {"--script", script.string()});
    }
    auto r = runInWindow(args, "1280x1024", c.driver);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t at = r.output.find("window: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    int frames = 0, shown = 0, later = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at, "window: %d frames, %d pictures shown (%d after the first second)",
                          &frames, &shown, &later),
              3)
        << r.output;
    // The main screen comes up within the first seconds (later on a slow machine): its own
    // pictures and the scene change are allowed for on top of the pulse.
    EXPECT_LE(later, int(c.perSecond * (c.seconds - 1)) + 12) << r.output;
    if (c.playing) {
      // More than the idle pulse's five pictures a second.
      EXPECT_GT(later, int(6 * (c.seconds - 1))) << "the meter and the pads' progress are shown moving\n" << r.output;
    } else {
      EXPECT_LT(frames, int(60 * c.seconds / 2)) << "the loop ran at the frame rate with nothing to show\n" << r.output;
    }
  }
}

}  // namespace
}  // namespace qv::test
