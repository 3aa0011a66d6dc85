#include "platform/link/LinkSession.h"

#include <ableton/Link.hpp>

#include <cmath>

#include "platform/audio/AudioEngine.h"

namespace qv {

using std::chrono::microseconds;

LinkSession::LinkSession(double bpm) : startBpm_(bpm > 0 ? bpm : 120) {}

LinkSession::~LinkSession() {
  attach(nullptr);
  if (link_) link_->enable(false);
}

void LinkSession::attach(AudioEngine* engine) {
  if (engine_ == engine) return;
  if (engine_) engine_->setOutputClockListener(nullptr);
  engine_ = engine;
  if (engine_) engine_->setOutputClockListener(this);
}

ableton::Link& LinkSession::link() const {
  // The instance is made on first use, never while the setting is off (LinkSync asks for it
  // only then): making it opens no socket, but its thread is no use to a run that stays off.
  if (!link_) {
    link_ = std::make_unique<ableton::Link>(startBpm_);
    live_.store(link_.get(), std::memory_order_release);
  }
  return *link_;
}

void LinkSession::setEnabled(bool on) {
  if (on == enabled_.load()) return;
  if (on || link_) link().enable(on);
  enabled_.store(on);
}

int LinkSession::peers() const { return link_ ? int(link_->numPeers()) : 0; }

double LinkSession::tempo() const { return link_ ? link_->captureAppSessionState().tempo() : startBpm_; }

void LinkSession::setTempo(double bpm) {
  if (!(bpm > 0)) return;
  if (!link_) {
    startBpm_ = bpm;
    return;
  }
  auto state = link_->captureAppSessionState();
  state.setTempo(bpm, link_->clock().micros());
  link_->commitAppSessionState(state);
}

bool LinkSession::playing() const { return link_ && link_->captureAppSessionState().isPlaying(); }

void LinkSession::setPlaying(bool playing) {
  auto& l = link();
  auto state = l.captureAppSessionState();
  if (state.isPlaying() == playing) return;
  const auto now = l.clock().micros();
  // A start lands on the next bar line of the session, as every peer starts; beat 0 of the
  // local count is put there so the peers' bars and ours share their downbeats.
  if (playing)
    state.setIsPlayingAndRequestBeatAtTime(true, now, 0, quantum());
  else
    state.setIsPlaying(false, now);
  l.commitAppSessionState(state);
}

void LinkSession::setStartStopSync(bool on) { link().enableStartStopSync(on); }

double LinkSession::beatAt(int64_t micros) const {
  return link().captureAppSessionState().beatAtTime(microseconds(micros), quantum());
}

int64_t LinkSession::timeAtBeat(double beat) const {
  return link().captureAppSessionState().timeAtBeat(beat, quantum()).count();
}

void LinkSession::moveBeats(double beats) {
  auto& l = link();
  auto state = l.captureAppSessionState();
  const auto now = l.clock().micros();
  state.requestBeatAtTime(state.beatAtTime(now, quantum()) + beats, now, quantum());
  l.commitAppSessionState(state);
}

int64_t LinkSession::nowMicros() const { return link().clock().micros().count(); }

LinkOutputAnchor LinkSession::anchor() {
  anchors_.pin();
  return anchors_.pinned();
}

void LinkSession::onOutput_rt(uint64_t firstFrame, int frames, int64_t lateMicros) {
  (void)frames;
  ableton::Link* l = live_.load(std::memory_order_acquire);
  if (!l || !enabled_.load(std::memory_order_relaxed)) return;
  // The hand-over's time: now, less how late the device says this call came.
  const int64_t handed = filter_.add(firstFrame, l->clock().micros().count() - lateMicros,
                                     microsPerFrame_.load(std::memory_order_relaxed));
  const int64_t heard = handed + latencyMicros_.load(std::memory_order_relaxed);
  const auto state = l->captureAudioSessionState();
  const double quantum = quantum_.load(std::memory_order_relaxed);
  LinkOutputAnchor& a = anchors_.writeBuffer();
  a.valid = true;
  a.frame = firstFrame;
  a.hostMicros = heard;
  a.beat = state.beatAtTime(microseconds(heard), quantum);
  a.quantum = quantum;
  a.tempo = state.tempo();
  a.microsPerFrame = filter_.slope();
  a.playing = state.isPlaying();
  anchors_.publish();
}

}  // namespace qv
