// The reachability probe against addresses that fail, answer with a body, answer empty or
// never answer; its state and events after each, its pause, and that it stays off unless
// the run allows it. The probe's time-out runs on the runtime's real-time clock, which the
// test world drives virtually; only the loopback answers take (short, bounded) real time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/services/InternetStatus.h"
#include "app/services/ProbeSettings.h"
#include "platform/engine/Runtime.h"
#include "tests/harness/World.h"
#include "tests/platform/net/LoopbackServer.h"

namespace qv {
namespace {

class InternetStatusTest : public ::testing::Test {
 protected:
  InternetStatusTest() {
    InternetStatus::internetState = false;
    InternetStatus::intReach.clear();
    InternetStatus::intReach.add([this](bool internet) {
      events.push_back(internet);
      eventTimes.push_back(world.runtime().time().unscaledTime);
    });
  }
  ~InternetStatusTest() override { InternetStatus::intReach.clear(); }

  void start(const std::string& url, bool enabled = true) {
    settings = {enabled, url};
    world.runtime().services().set<app::ProbeSettings>(&settings);
    world.build([&](Runtime& rt) { probe = rt.createObject("Services")->addComponent<InternetStatus>(); });
  }
  // Steps frames until `count` probes have ended; loopback answers get a moment of real time.
  bool probesEnded(int count) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (probe->probes() < count && std::chrono::steady_clock::now() < limit) {
      world.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return probe->probes() >= count;
  }

  test::World world{{.audio = false}};
  app::ProbeSettings settings;
  InternetStatus* probe = nullptr;
  std::vector<bool> events;
  std::vector<double> eventTimes;
};

TEST_F(InternetStatusTest, OffUnlessTheRunAllowsIt) {
  start("http://127.0.0.1:9/", /*enabled=*/false);
  world.seconds(30);
  EXPECT_EQ(probe->probes(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(InternetStatus::instance, probe);
  EXPECT_TRUE(world.logged("internet probe: off"));
}

TEST_F(InternetStatusTest, AMissingFileFailsAtOnceAndIsReportedEveryFiveSecondsAndABit) {
  start("file:///nonexistent/quorvel-probe");
  ASSERT_TRUE(probesEnded(3));
  EXPECT_FALSE(InternetStatus::internetState);
  EXPECT_EQ(events, (std::vector<bool>{false, false, false}));
  EXPECT_NEAR(eventTimes[2] - eventTimes[1], 5.0, 0.1) << "the pause between probes";
  EXPECT_FALSE(probe->lastTimedOut());
}

TEST_F(InternetStatusTest, AnAnswerIsReachableAnEmptyOneIsNotAndAHungProbeKeepsTheState) {
  test::LoopbackServer server;
  start(server.url("/hello"));
  ASSERT_TRUE(probesEnded(1));
  EXPECT_TRUE(InternetStatus::internetState);
  EXPECT_EQ(events.back(), true);

  // A server that never answers, with the app's time stopped: real time still ends the probe
  // after maxLoadTime, and the state it had stays.
  probe->Server = server.url("/silent");
  world.runtime().timeSettings().timeScale = 0;
  const double pauseEnds = eventTimes.back() + probe->updateStatusCooldown;
  ASSERT_TRUE(world.runUntil([&] { return probe->probing(); }, 6));
  EXPECT_NEAR(world.runtime().time().unscaledTime, pauseEnds, 0.1);
  world.seconds(probe->maxLoadTime - 0.5);
  EXPECT_EQ(probe->probes(), 1) << "still waiting before the time-out";
  world.seconds(1.0);
  EXPECT_EQ(probe->probes(), 2);
  EXPECT_TRUE(probe->lastTimedOut());
  EXPECT_TRUE(InternetStatus::internetState);
  EXPECT_EQ(events.back(), true);

  // Connection lost: an empty answer reports false.
  world.runtime().timeSettings().timeScale = 1;
  probe->Server = server.url("/empty");
  ASSERT_TRUE(probesEnded(3));
  EXPECT_FALSE(InternetStatus::internetState);
  EXPECT_EQ(events, (std::vector<bool>{true, true, false}));
}

TEST_F(InternetStatusTest, ProbesRunWithoutHandlersAndStopWithTheirObject) {
  InternetStatus::intReach.clear();
  test::LoopbackServer server;
  start(server.url("/hello"));
  ASSERT_TRUE(probesEnded(1));
  EXPECT_TRUE(InternetStatus::internetState);
  probe->object().destroy();
  world.frame();
  EXPECT_EQ(InternetStatus::instance, nullptr);
  world.seconds(20);  // nothing left running
  EXPECT_TRUE(InternetStatus::internetState) << "the state outlives the component";
}

}  // namespace
}  // namespace qv
