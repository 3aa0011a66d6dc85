// Playing in time with other apps on the network (Ableton Link). With the stored setting
// "link" at 1 (off by default: nothing leaves the machine until the user turns it on) or
// --link on for one run, the app joins the session and:
//   - the tempo follows the session: every voice and the master loop play at the session's
//     tempo over the preset's. A session tempo outside the tempo stepper's range is played at
//     the power-of-two multiple of it nearest the preset's tempo (half, double, ...), in phase:
//     a bar of ours then spans two of the session's, or half of one, and multiple() says which.
//     The app's own tempo changes (the stepper, its keys) go to the session, divided by the
//     multiple.
//   - the master loop's bars meet the session's (4 beats a bar): once a frame the master's
//     phase is compared with the session's at the same output frame, and a difference above
//     kCorrectMicros moves the master and every loop in time with it by the same number of
//     frames in one frame (the engine fades the jump), so our own loops stay sample-exact.
//     When the master starts over (the first loop of a mix, a preset change) it is moved in
//     that same frame, so the mix begins on the session's phase rather than jumping there.
//     Launch quantize reads the master's position and so follows the aligned bars. Alone in
//     the session (Link turned on with no one to join, or everyone else gone) the master is
//     never moved: the session's beats are mapped onto ours instead, so the mix goes on without
//     a jump and a peer joining later joins our beats.
//   - start and stop are shared with the peers that have start/stop sync on: the session
//     starting or stopping resumes or stops the mix as the transport does, and the mix
//     starting or stopping here tells the session.
// The session (platform/link) maps the engine's output clock to Link's host time on the audio
// thread, with the limiter's look-ahead and the device's buffer counted as output latency.
//
// A component on the object "LinkSync" of the main scene (scenes/ios/LinkView); the calls into the loop
// engine and the tempo stepper go through LinkHooks. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
class LinkSession;
}  // namespace qv

namespace qv::app {

class LinkSync : public qv::Component {
 public:
  static LinkSync* instance;
  // Set by the command line (--link) for one run: 0 off, 1 on; -1 reads the stored "link".
  static int runMode;
  // A phase difference above this is corrected (half a millisecond).
  static constexpr double kCorrectMicros = 500;

  LinkSync();
  ~LinkSync() override;

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;

  // Whether Link is on (runMode, else the stored "link").
  bool on() const;
  // Stores "link" and ends any override of this run.
  void setOn(bool on);
  void toggle() { setOn(!on()); }

  int peers() const;
  // The tempo played over the session's: 1, or the power of two (0.5, 2, ...) that brings a
  // session tempo outside the stepper's range nearest the preset's.
  double multiple() const { return multiple_; }
  // The master's phase difference from the session when last measured (microseconds at the
  // output, positive: the master trails) and how many corrections moved it.
  double lastShiftMicros() const { return lastShiftMicros_; }
  int corrections() const { return corrections_; }
  // Link's host time (microseconds) at which the master's nearest bar line (the next one, or
  // the one just heard) is heard; 0 while the master does not play, the output clock is not
  // mapped yet or a correction is on its way to the audio thread.
  int64_t masterBarMicros();

  qv::LinkSession& session() { return *session_; }

 private:
  void start();
  void stop();
  double outputLatencyMicros() const;
  void followTempo();
  void syncStartStop();
  void alignPhase();
  // False when nothing moved (no whole frame to move, or a loop's position not readable yet).
  bool correct(double frames);

  std::unique_ptr<qv::LinkSession> session_;
  bool running_ = false;
  double multiple_ = 1;
  double presetBpm_ = 0;
  double rateSet_ = -1;       // the stepper's rate as last set or seen here
  double sessionTempo_ = -1;  // the session's tempo as last followed or sent
  bool sessionPlaying_ = false;
  bool ownPlaying_ = false;
  uint64_t quietUntil_ = 0;   // no correction before this clock value (one settles first)
  double lastShiftMicros_ = 0;
  int corrections_ = 0;
  int peersLogged_ = 0;
  std::vector<qv::AudioSource*> followers_;
};

}  // namespace qv::app
