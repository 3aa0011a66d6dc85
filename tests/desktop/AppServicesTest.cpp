// The executable's services on a runtime: the source of random choices is offered seeded from
// --seed, or from a fresh seed that is logged so the run can be repeated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/AppServices.h"
#include "platform/engine/Clock.h"
#include "platform/engine/RandomSource.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/TestPaths.h"

namespace qv::desktop {
namespace {

struct ServicesRun {
  explicit ServicesRun(std::optional<uint32_t> seed) {
    options.dataDir = data.path();
    options.assetsDir = test::assetsDir();
    options.seed = seed;
    listener = log::addListener([this](log::Level, const std::string& m) { lines.push_back(m); });
    services = std::make_unique<AppServices>(options, true);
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
  RandomSource same(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(random->below(1000), same.below(1000));
  for (const auto& l : given.lines) EXPECT_EQ(l.find("random seed"), std::string::npos) << l;

  ServicesRun fresh(std::nullopt);
  RandomSource* drawn = fresh.runtime.service<RandomSource>();
  ASSERT_NE(drawn, nullptr);
  const std::string line = "random seed " + std::to_string(drawn->seed());
  EXPECT_EQ(std::count(fresh.lines.begin(), fresh.lines.end(), line), 1) << "the seed is logged once";
}

}  // namespace
}  // namespace qv::desktop
