#include "app/link/LinkSync.h"

#include <cmath>
#include <string>

#include "app/link/BarPhase.h"
#include "app/link/LinkHooks.h"
#include "app/link/LinkTempo.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Runtime.h"
#include "platform/link/LinkSession.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

namespace qv::app {

LinkSync* LinkSync::instance = nullptr;
int LinkSync::runMode = -1;

namespace applink {
LinkHooks& hooks() {
  static LinkHooks table;
  return table;
}
}  // namespace applink

namespace {

using applink::hooks;
using qv::audio::kPosOne;

}  // namespace

LinkSync::LinkSync() : session_(std::make_unique<qv::LinkSession>()) {}
LinkSync::~LinkSync() = default;

void LinkSync::onCreate() {
  if (!instance) instance = this;
}

void LinkSync::onDestroy() {
  stop();
  session_->attach(nullptr);
  if (instance == this) instance = nullptr;
}

bool LinkSync::on() const {
  if (runMode >= 0) return runMode == 1;
  auto* settings = runtime().service<qv::Settings>();
  return settings && settings->getInt("link", 0) == 1;
}

void LinkSync::setOn(bool on) {
  runMode = -1;
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("link", on ? 1 : 0);
}

int LinkSync::peers() const { return running_ ? session_->peers() : 0; }

void LinkSync::onFrame() {
  const bool want = on();
  if (want && !running_) start();
  if (!want && running_) stop();
  if (!running_) return;
  const int peers = session_->peers();
  if (peers != peersLogged_) {
    peersLogged_ = peers;
    qv::log::debug("Link: " + std::to_string(peers) + (peers == 1 ? " peer" : " peers"));
  }
  session_->setOutputLatencyMicros(int64_t(std::llround(outputLatencyMicros())));
  followTempo();
  syncStartStop();
  alignPhase();
}

void LinkSync::start() {
  qv::Runtime& rt = runtime();
  auto* engine = rt.service<qv::AudioEngine>();
  if (engine) session_->setSampleRate(engine->settings().sampleRate);
  session_->attach(engine);
  // The session opens at our tempo when there is no one to join; a session already there
  // brings its own, which followTempo() then takes.
  const double preset = hooks().presetBpm ? hooks().presetBpm(rt) : 0;
  const double rate = hooks().tempoRate ? hooks().tempoRate(rt) : 1;
  if (preset > 0) session_->setTempo(applink::LinkTempo::sessionTempo(rate, preset));
  session_->setQuantum(applink::LinkTempo::quantum(1));
  session_->setStartStopSync(true);
  session_->setEnabled(true);
  running_ = true;
  multiple_ = 1;
  presetBpm_ = 0;
  rateSet_ = -1;
  sessionTempo_ = -1;
  // Joining changes no one's transport: the session's start/stop state and ours are taken as
  // they are, and only a later change on either side is passed on.
  ownPlaying_ = hooks().transportPlaying && hooks().transportPlaying(rt);
  sessionPlaying_ = session_->playing();
  quietUntil_ = 0;
  peersLogged_ = 0;
  qv::log::debug("Link: on");
}

void LinkSync::stop() {
  if (!running_) return;
  session_->setEnabled(false);
  running_ = false;
  multiple_ = 1;
  qv::log::debug("Link: off");
}

double LinkSync::outputLatencyMicros() const {
  auto* engine = runtime().service<qv::AudioEngine>();
  if (!engine) return 0;
  const auto& s = engine->settings();
  // The limiter's look-ahead, the pitch shifter's delay while it shifts (the whole mix passes
  // it), and what the device says lies between it and the speaker: SDL's callback buffer (the
  // size the settings' AUDIO row chose), a JACK server's playback latency of our ports.
  double frames = engine->outputLatencyFrames() + engine->mixer().latencyFrames();
  if (qv::AudioDevice* device = engine->device()) frames += device->playbackLatencyFrames();
  return frames * 1e6 / s.sampleRate;
}

void LinkSync::followTempo() {
  qv::Runtime& rt = runtime();
  if (!hooks().presetBpm || !hooks().tempoRate || !hooks().setTempoRate) return;
  const double preset = hooks().presetBpm(rt);
  if (!(preset > 0)) return;
  const double rate = hooks().tempoRate(rt);
  const double session = session_->tempo();
  const bool newPreset = preset != presetBpm_;
  presetBpm_ = preset;
  // The stepper moved since we last set or saw it (and the preset is the same): the user's
  // tempo goes to the session, as the session's tempo it stands for at the multiple played.
  if (!newPreset && rateSet_ >= 0 && std::fabs(rate - rateSet_) > 1e-6) {
    rateSet_ = rate;
    sessionTempo_ = applink::LinkTempo::sessionTempo(rate, preset, multiple_);
    session_->setTempo(sessionTempo_);
    return;
  }
  if (!newPreset && std::fabs(session - sessionTempo_) < 1e-6) return;
  const auto follow = applink::LinkTempo::follow(session, preset, hooks().minRate, hooks().maxRate);
  if (std::fabs(follow.rate - rate) > 1e-6) hooks().setTempoRate(rt, follow.rate);
  rateSet_ = hooks().tempoRate(rt);
  sessionTempo_ = session;
  if (follow.multiple != multiple_) {
    qv::log::info("Link: session tempo " + std::to_string(session) + " BPM plays at " +
                  std::to_string(session * follow.multiple) + " BPM (x" + std::to_string(follow.multiple) + ")");
    // The bars meet again at the new multiple: its phase is measured over its own quantum,
    // and a correction settles first.
    session_->setQuantum(applink::LinkTempo::quantum(follow.multiple));
    quietUntil_ = 0;
  }
  multiple_ = follow.multiple;
}

void LinkSync::syncStartStop() {
  qv::Runtime& rt = runtime();
  if (!hooks().transportPlaying) return;
  const bool session = session_->playing();
  if (session != sessionPlaying_) {
    // A peer started or stopped the session.
    sessionPlaying_ = session;
    if (session != hooks().transportPlaying(rt)) {
      if (session && hooks().transportGo) hooks().transportGo(rt);
      if (!session && hooks().transportStop) hooks().transportStop(rt);
    }
    // What the mix does now, even where the go found nothing to resume: that is no start of
    // ours to tell the session about.
    ownPlaying_ = hooks().transportPlaying(rt);
    return;
  }
  const bool own = hooks().transportPlaying(rt);
  if (own == ownPlaying_) return;
  ownPlaying_ = own;
  if (own != sessionPlaying_) {
    session_->setPlaying(own);
    sessionPlaying_ = own;
  }
}

void LinkSync::alignPhase() {
  qv::AudioSource* master = hooks().master ? hooks().master() : nullptr;
  auto* engine = runtime().service<qv::AudioEngine>();
  if (!master || !engine || !(presetBpm_ > 0)) return;
  // An offline render (--out) runs faster than any clock: it has no moment to meet the
  // session's beats at, so only the tempo follows there.
  if (engine->offline()) return;
  if (!master->clip() || !master->isPlaying() || master->voice() == qv::kNoVoice) return;
  const qv::LinkOutputAnchor a = session_->anchor();
  if (!a.valid || !(a.microsPerFrame > 0) || !(a.tempo > 0)) return;
  // An anchor of the quantum before a change of multiple has the wrong phase for the new one.
  if (a.quantum != applink::LinkTempo::quantum(multiple_)) return;
  // Loops playing backwards (reverse mode) or held have no bar line to meet.
  const double step = double(engine->voices().stepPerFrame(master->voice())) / double(kPosOne);
  if (step <= 0) return;
  // A position written in an earlier frame and not applied yet stands for that frame's clock.
  if (engine->voices().positionStale(master->voice())) return;
  const uint64_t clock = engine->clock();
  const double position = double(engine->voices().exactPosition(master->voice())) / double(kPosOne);
  const double beatFrames = 60.0 / presetBpm_ * double(master->clip()->rate());
  const applink::BarPhase::Anchor anchor{a.frame, a.beat, a.microsPerFrame, a.tempo};
  // Our beats at the multiple played: at half the session's tempo one of ours is two of its.
  const double beat = applink::BarPhase::beatAt(anchor, clock) * multiple_;
  const double shift = applink::BarPhase::shift(beat, position, beatFrames);
  const bool restarted = hooks().masterRestarted && hooks().masterRestarted(runtime());
  // Until the audio thread has applied a correction, the master's position reads as written,
  // against the clock of the frame that wrote it: no measure in that time.
  if (!restarted && clock < quietUntil_) return;
  lastShiftMicros_ = applink::BarPhase::shiftMicros(shift, step, a.microsPerFrame);
  if (!restarted && session_->peers() == 0) {
    // Alone in the session the mix keeps its own beats: moving the master would be a jump
    // nobody asked for (turning Link on while playing, or the drift of our output clock), so
    // the session's beats move onto the master's instead (ours over the multiple are the
    // session's). A peer that joins later finds them there.
    if (std::fabs(lastShiftMicros_) <= kCorrectMicros) return;
    session_->moveBeats(-shift / beatFrames / multiple_);
    quietUntil_ = clock + uint64_t(engine->settings().sampleRate / 4);
    return;
  }
  // A master that starts over in this frame reads as at its first frame on the pinned clock;
  // moved now, it and the loops starting with it begin on the session's phase, with no jump
  // a moment later.
  if (!restarted && std::fabs(lastShiftMicros_) <= kCorrectMicros) return;
  if (!correct(shift)) return;
  // The snapshot shows the jump only once the audio thread has applied it (a quarter second
  // of output is well past that); measuring before would correct the same difference twice.
  quietUntil_ = clock + uint64_t(engine->settings().sampleRate / 4);
}

bool LinkSync::correct(double frames) {
  const int64_t by = std::llround(frames);
  if (by == 0) return false;
  followers_.clear();
  if (hooks().followers) hooks().followers(runtime(), followers_);
  qv::AudioSource* master = hooks().master();
  // A loop that joined the master in an earlier frame the audio thread has not reached yet
  // reads against that frame's clock: moved from there it would land a block or so off the
  // master. The next frame tries again.
  qv::VoiceTable& voices = runtime().service<qv::AudioEngine>()->voices();
  for (qv::AudioSource* v : followers_)
    if (v->voice() != qv::kNoVoice && voices.positionStale(v->voice())) return false;
  // Every voice moves by the same frames in the same frame of ours, so they land together on
  // the audio thread and the loops stay in phase with the master and with each other. Moved
  // in seconds, each keeps the fraction of a frame it had (whole frames would round each
  // voice on its own); writes wrap into a looping clip.
  const auto move = [by](qv::AudioSource* v) {
    if (v->clip()) v->setTime(v->time() + double(by) / double(v->clip()->rate()));
  };
  move(master);
  for (qv::AudioSource* v : followers_)
    if (v != master && v->isPlaying()) move(v);
  ++corrections_;
  return true;
}

int64_t LinkSync::masterBarMicros() {
  qv::AudioSource* master = hooks().master ? hooks().master() : nullptr;
  auto* engine = runtime().service<qv::AudioEngine>();
  if (!running_ || !master || !engine || !master->clip() || !master->isPlaying() || !(presetBpm_ > 0)) return 0;
  if (engine->clock() < quietUntil_) return 0;  // a correction on its way (see alignPhase)
  if (engine->voices().positionStale(master->voice())) return 0;
  const qv::LinkOutputAnchor a = session_->anchor();
  const double step = double(engine->voices().stepPerFrame(master->voice())) / double(kPosOne);
  if (!a.valid || !(a.microsPerFrame > 0) || step <= 0) return 0;
  const double bar = applink::BarPhase::kBeatsPerBar * 60.0 / presetBpm_ * double(master->clip()->rate());
  const double position = double(engine->voices().exactPosition(master->voice())) / double(kPosOne);
  // The nearest bar line, ahead or just played: the map is least extrapolated there.
  double toBar = bar - std::fmod(position, bar);
  if (toBar > bar / 2) toBar -= bar;
  const double frames = double(int64_t(engine->clock() - a.frame)) + toBar / step;
  return a.hostMicros + int64_t(std::llround(frames * a.microsPerFrame));
}

}  // namespace qv::app
