// The Link session where its three threads meet: Link's network thread talking to a peer in
// another process, the audio thread publishing anchors on every hand-over, and the main thread
// reading and setting the session. Run under ThreadSanitizer, this checks that they share
// nothing unguarded; anywhere, that the session follows the peer and the anchors keep coming.
// In a private network namespace, so nothing leaves the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/audio/AudioEngine.h"
#include "platform/link/LinkSession.h"
#include "tests/app/link/NetNamespace.h"
#include "tests/app/link/PeerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string thisTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

TEST(LinkSessionThreads, TheSessionFollowsAPeerWhileTheAudioThreadPublishesAnchors) {
  if (!link_test::insideNetNamespace()) {
    const auto run = link_test::runInNetNamespace(thisTest(), 120);
    if (!run.made) GTEST_SKIP() << "no private network namespace can be made here: " << run.output;
    std::printf("%s", run.output.c_str());
    EXPECT_EQ(run.exitCode, 0) << "the run in the namespace failed:\n" << run.output;
    return;
  }
  ASSERT_EQ(link_test::bringUpLoopback(), "");

  qv::AudioEngine::Options o;
  o.device = qv::AudioDeviceKind::Null;
  qv::AudioEngine engine(o);
  ASSERT_TRUE(engine.start());
  qv::LinkSession session(120);
  session.attach(&engine);
  session.setSampleRate(engine.settings().sampleRate);
  session.setEnabled(true);
  link_test::PeerProcess peer(QUORVEL_LINK_PEER, 120);
  ASSERT_TRUE(peer.started());

  // The main thread polls as the app's frames do, while the engine renders on its own thread.
  auto until = [&](auto done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      engine.beginFrame();
      engine.endFrame();
      session.setOutputLatencyMicros(5000);
      (void)session.beatAt(session.nowMicros());
      std::this_thread::sleep_for(2ms);
    }
    return true;
  };
  // Link carries a tempo as microseconds a beat: it arrives within a hundredth of a BPM.
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
  ASSERT_TRUE(until([&] { return session.peers() == 1; }, 10000ms)) << "the peer was never seen";
  EXPECT_EQ(peer.ask("tempo 133"), "ok");
  EXPECT_TRUE(until([&] { return near(session.tempo(), 133); }, 5000ms)) << session.tempo();
  session.setTempo(96);
  EXPECT_TRUE(until([&] { return near(peer.askNumber("state"), 96); }, 5000ms));
  EXPECT_TRUE(until([&] { return session.anchor().valid && near(session.anchor().tempo, 96); }, 5000ms));
  const qv::LinkOutputAnchor first = session.anchor();
  ASSERT_TRUE(until([&] { return session.anchor().frame > first.frame; }, 2000ms)) << "anchors stopped";
  session.setEnabled(false);
  session.attach(nullptr);
  engine.stop();
}

}  // namespace
