// Moving a playing engine onto a private JACK server's dummy driver and off it again: the loop
// keeps its phase and every frame reaches the output tap once. A server at another rate than
// the engine's is refused before the old output stops. One server a program: its own binary.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/OutputSwitch.h"
#include "tests/platform/audio/RampLoop.h"
#include "tests/platform/midi/JackServer.h"

namespace qv::test {
namespace {

TEST(OutputSwitchJack, OntoJackAndBackTheLoopKeepsItsPhase) {
  JackServer server(256, kRate);
  ASSERT_TRUE(server.ready());
  AudioEngine engine(offlineOptions());
  Tap tap(size_t(kRate) * 3);
  ASSERT_TRUE(engine.addOutputListener(&tap));
  playRampLoop(engine);
  engine.offline()->render(2000);

  OutputSwitch outputs(engine, "quorvel-test", false);
  const auto offered = outputs.scan();
  EXPECT_NE(std::find(offered.begin(), offered.end(), "jack"), offered.end());
  ASSERT_TRUE(JackServer::retry([&] { return outputs.apply({"jack", 0}); })) << outputs.lastError();
  EXPECT_EQ(engine.deviceKind(), AudioDeviceKind::Jack);
  waitForFrames(tap, 2000 + 8192);
  ASSERT_TRUE(outputs.apply({"offline", 0})) << outputs.lastError();
  engine.offline()->render(2000);
  engine.stop();
  engine.beginFrame();
  EXPECT_EQ(engine.clock(), tap.total());
  expectStaircase(tap);

  // The same server for an engine at 48 kHz: refused, and that engine's output plays on.
  AudioEngine other(offlineOptions(48000));
  OutputSwitch otherOutputs(other, "quorvel-test-48k", false);
  EXPECT_FALSE(otherOutputs.apply({"jack", 0}));
  EXPECT_NE(otherOutputs.lastError().find("44100 Hz"), std::string::npos) << otherOutputs.lastError();
  EXPECT_EQ(other.deviceKind(), AudioDeviceKind::Offline);
  EXPECT_NE(other.offline(), nullptr);
}

}  // namespace
}  // namespace qv::test
