// The executable's services on a runtime: the source of random choices is offered seeded from
// --seed, or from a fresh seed that is logged so the run can be repeated; the audio output
// stored by the settings area opens at start unless --audio names another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/AppServices.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Clock.h"
#include "platform/engine/RandomSource.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/TestPaths.h"

namespace qv::desktop {
namespace {

struct ServicesRun {
  // `before` may change the options and the stored settings before the services are made.
  explicit ServicesRun(std::optional<uint32_t> seed, bool offlineAudio = true,
                       const std::function<void(Options&, Settings&)>& before = {}) {
    options.dataDir = data.path();
    options.assetsDir = test::assetsDir();
    options.seed = seed;
    options.headless = true;
    if (before) {
      Settings stored(Settings::fileIn(data.path()));
      before(options, stored);
    }
    listener = log::addListener([this](log::Level, const std::string& m) { lines.push_back(m); });
    services = std::make_unique<AppServices>(options, offlineAudio);
    services->attach(runtime);
  }
  ~ServicesRun() {
    services.reset();
    log::removeListener(listener);
  }
  test::TempDir data;
  Options options;
  VirtualClock clock;
  Runtime runtime{clock};
  std::vector<std::string> lines;
  int listener = 0;
  std::unique_ptr<AppServices> services;
};

TEST(AppServices, OfferTheRandomSourceSeededFromTheCommandLineOrAFreshLoggedSeed) {
  ServicesRun given(42u);
  RandomSource* random = given.runtime.service<RandomSource>();
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(random->seed(), 42u);
  // A second source with the same seed draws in step with the first.
  RandomSource same(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(random->below(1000), same.below(1000));
  // Checked before the second run starts: this listener is still registered then and would also
  // receive that run's seed line.
  for (const auto& l : given.lines) EXPECT_EQ(l.find("random seed"), std::string::npos) << l;

  ServicesRun fresh(std::nullopt);
  RandomSource* drawn = fresh.runtime.service<RandomSource>();
  ASSERT_NE(drawn, nullptr);
  const std::string line = "random seed " + std::to_string(drawn->seed());
  EXPECT_EQ(std::count(fresh.lines.begin(), fresh.lines.end(), line), 1) << "the seed is logged once";
}

TEST(AppServices, OpenTheStoredAudioOutputUnlessTheCommandLineNamesOneOrTheRunRendersToAFile) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    AudioChoice flag;
    AudioDeviceKind kind;
    OutputSwitch::Choice current;
  };
  const Case cases[] = {
      {AudioChoice::Auto, AudioDeviceKind::Null, {"none", 512}},
      {AudioChoice::Sdl, AudioDeviceKind::Sdl, {"default", 0}},  // --audio wins for the run
  };
  for (const Case& c : cases) {
    ServicesRun run(7u, false, [&](Options& o, Settings& stored) {
      o.audio = c.flag;
      stored.setString(OutputSwitch::kOutputKey, "none");
      stored.setInt(OutputSwitch::kBufferKey, 512);
    });
    EXPECT_EQ(run.services->audio().deviceKind(), c.kind);
    EXPECT_EQ(run.services->outputs().current(), c.current);
    EXPECT_EQ(run.runtime.service<OutputSwitch>(), &run.services->outputs());
    // What was stored stays stored: --audio is for this run only.
    EXPECT_EQ(run.services->settings().getString(OutputSwitch::kOutputKey), "none");
  }
  // A render keeps its offline device whatever is stored or chosen: it pulls its blocks from it.
  ServicesRun render(7u, true, [](Options&, Settings& stored) { stored.setString(OutputSwitch::kOutputKey, "none"); });
  OutputSwitch& outputs = render.services->outputs();
  EXPECT_EQ(render.services->audio().deviceKind(), AudioDeviceKind::Offline);
  EXPECT_EQ(outputs.scan(), std::vector<std::string>{"offline"});
  OfflineDevice* device = render.services->audio().offline();
  for (const OutputSwitch::Choice& choice : {OutputSwitch::Choice{"none", 0}, OutputSwitch::Choice{"offline", 512}})
    EXPECT_FALSE(outputs.apply(choice)) << choice.output;
  EXPECT_EQ(render.services->audio().offline(), device);
}

}  // namespace
}  // namespace qv::desktop
