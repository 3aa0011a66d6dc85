#include "platform/audio/MixRenderer.h"

#include "platform/audio/Clip.h"
#include "platform/dsp/EffectUnit.h"

#include <cassert>
#include <algorithm>
#include <cmath>

namespace qv::audio {
namespace {

// Replaces NaN and infinite samples with silence; true when there were any.
bool silenceNonFinite_rt(float* samples, int count) {
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      samples[i] = 0.0f;
      found = true;
    }
  }
  return found;
}

constexpr double kFadeSeconds = 0.005;

// A clip whose first frame is this close to silence starts without a click.
constexpr float kQuietStart = 1.0f / 32.0f;

bool quietStart(const VoicePlayhead& h) {
  for (int c = 0; c < h.channels; ++c) {
    if (std::fabs(h.sample(c)) > kQuietStart) return false;
  }
  return true;
}

void panGains(float volume, float pan, float& left, float& right) {
  // A balance law: the centre leaves both channels untouched (so a voice at volume 1 and pan
  // 0 passes its samples through unchanged) and a side turns the other channel down.
  left = volume * std::min(1.0f, 1.0f - pan);
  right = volume * std::min(1.0f, 1.0f + pan);
}

}  // namespace

MixRenderer::MixRenderer(const AudioSettings& settings, CommandRing& ring, MixGraph* initialGraph,
                         OutputHistory& history, bool limit)
    : settings_(settings),
      ring_(ring),
      graph_(initialGraph),
      history_(history),
      blockSamples_(settings.blockFrames * 2),
      fadeFrames_(std::max(1, int(std::lround(kFadeSeconds * settings.sampleRate)))),
      fadeStep_(1.0f / float(fadeFrames_)),
      limiter_(settings.sampleRate),
      limit_(limit) {
  // The engine replaces bad settings before it builds the renderer.
  assert(settings.blockFrames >= 16 && settings.blockFrames <= 4096 && settings.sampleRate > 0);
  voices_.resize(size_t(kMaxVoices));
  turns_.resize(size_t(kMaxVoices));
  touched_.resize(size_t(kMaxVoices));
  isTouched_.assign(size_t(kMaxVoices), 0);
  timed_.resize(size_t(kMaxTimed));
  heldCount_.assign(size_t(kMaxVoices), 0);
  heldUntil_.assign(size_t(kMaxVoices), 0);
  groupBuffers_.assign(size_t(kMaxGroups) * size_t(blockSamples_), 0.0f);
  std::fill_n(groupGain_, kMaxGroups, 1.0f);
  std::fill_n(groupTarget_, kMaxGroups, 1.0f);
}

int MixRenderer::validGroup(int group) const {
  if (group < 0 || group >= kMaxGroups || !graph_->groups[group].present) return 0;
  return group;
}

void MixRenderer::startTail_rt(Voice& v) {
  if (!v.playing || v.main.env <= 0.0f) return;
  // Whatever the main head was playing carries on in the tail and fades out; a tail that was
  // still fading is cut short (two jumps within 5 ms).
  v.tail = v.main;
  // A step set at this same moment has not been heard yet: the tail goes on as the voice was.
  if (v.stepSet) v.tail.step = v.stepBefore;
  v.tail.envStep = -fadeStep_ * std::max(v.main.env, fadeStep_);
  v.tailActive = true;
  v.tailGroup = v.group;
  v.tailGainL = v.gainL;
  v.tailGainR = v.gainR;
}

void MixRenderer::fadeIn_rt(Voice& v) {
  v.main.env = 0.0f;
  v.main.envStep = fadeStep_;
  v.main.smooth = false;
}

void MixRenderer::turn_rt(int slot, Voice& v) {
  const bool forward = v.stepBefore > 0, backward = v.stepBefore < 0;
  if (forward == (v.main.step > 0) && backward == (v.main.step < 0)) return;
  // A voice that starts (or jumps) at this moment fades in from silence anyway, and whatever
  // it played before is in its tail already.
  if (!v.playing || v.main.env <= 0.0f) return;
  VoicePlayhead before = v.main;
  before.step = v.stepBefore;
  turns_[size_t(slot)].start_rt(before, fadeStep_, v.group, v.gainL, v.gainR);
  v.turning = true;
  // The main head keeps its position: only its direction and its gain change.
  v.main.env = 0.0f;
  v.main.envStep = fadeStep_;
  v.main.smooth = true;
}

void MixRenderer::apply_rt(const Command& c) {
  if (c.type == CommandType::EndBatch) {
    appliedBatch_ = c.clock;
    return;
  }
  if (c.type == CommandType::SwapGraph) {
    if (c.graph) graph_ = c.graph;
    return;
  }
  if (c.type == CommandType::SetParam) {
    if (c.unit) c.unit->setParameter_rt(c.index, c.a);
    return;
  }
  if (c.type == CommandType::SetGroupGain) {
    if (c.index >= 0 && c.index < kMaxGroups) groupTarget_[c.index] = c.a;
    return;
  }
  if (c.voice < 0 || c.voice >= kMaxVoices) return;
  voiceEnd_ = std::max(voiceEnd_, c.voice + 1);
  Voice& v = voices_[size_t(c.voice)];
  switch (c.type) {
    case CommandType::ResetVoice:
      v = Voice{};
      v.active = true;
      turns_[size_t(c.voice)].clear_rt();
      break;
    case CommandType::FreeVoice:
      startTail_rt(v);
      v.active = false;
      v.playing = false;
      v.paused = false;
      v.pendingPos = false;
      v.main.data = nullptr;
      v.main.data16 = nullptr;
      v.main.frames = 0;
      break;
    case CommandType::SetClip:
      startTail_rt(v);
      v.playing = false;
      v.paused = false;
      v.pendingPos = false;
      v.main.data = c.clip ? c.clip->samples() : nullptr;
      v.main.data16 = c.clip ? c.clip->compactSamples() : nullptr;
      v.main.frames = c.clip ? c.clip->frames() : 0;
      v.main.channels = c.clip ? c.clip->channels() : 1;
      v.main.pos = 0;
      break;
    case CommandType::Play:
      if (v.playing || !v.main.hasData() || v.main.frames <= 0) break;
      // A clip that plays backwards and does not loop starts from its end, not from its
      // start (where it would stop at once).
      if (!v.paused && !v.main.loop && v.main.step < 0 && v.main.pos == 0 && !v.pendingPos)
        v.main.pos = v.main.length() - kPosOne;
      v.playing = true;
      v.paused = false;
      fadeIn_rt(v);
      break;
    case CommandType::Pause:
      if (!v.playing) break;
      startTail_rt(v);
      v.playing = false;
      v.paused = true;
      break;
    case CommandType::Stop:
      startTail_rt(v);
      v.playing = false;
      v.paused = false;
      v.pendingPos = false;
      v.main.pos = 0;
      break;
    case CommandType::SetPosition:
      v.pendingPos = true;
      v.pendingValue = c.pos;
      v.pendingClock = c.clock;
      break;
    case CommandType::SetStep:
      if (!v.stepSet) {
        v.stepSet = true;
        v.stepBefore = v.main.step;
      }
      v.main.step = c.pos;
      break;
    case CommandType::SetGain:
      panGains(c.a, c.b, v.targetL, v.targetR);
      break;
    case CommandType::SetLoop:
      v.main.loop = c.index != 0;
      break;
    case CommandType::SetGroup:
      if (c.index == v.group) break;
      // Moving between effect chains is a jump too: the old chain hears a fade-out.
      startTail_rt(v);
      if (v.playing) fadeIn_rt(v);
      v.group = c.index;
      break;
    default:
      break;
  }
  if (!isTouched_[size_t(c.voice)]) {
    isTouched_[size_t(c.voice)] = 1;
    touched_[touchedCount_++] = c.voice;
  }
}

void MixRenderer::resolvePosition_rt(Voice& v, uint64_t now) {
  if (!v.pendingPos) return;
  v.pendingPos = false;
  Pos pos = v.pendingValue;
  // The position was read in a frame whose snapshot had clock pendingClock; a playing voice
  // has moved on by the frames rendered since, at its own step, exactly as the voice it was
  // read from did. That keeps a copied position in phase to the frame.
  if (v.playing && now > v.pendingClock) pos += Pos(now - v.pendingClock) * v.main.step;
  if (v.playing && v.main.env > 0.0f && v.main.envStep <= 0.0f) {
    startTail_rt(v);
    fadeIn_rt(v);
  }
  v.main.pos = pos;
  if (!v.main.wrap_rt()) {
    const Pos len = v.main.length();
    v.main.pos = std::clamp<Pos>(pos, 0, len > 0 ? len - 1 : 0);
  }
}

bool MixRenderer::hold_rt(const Command& c) {
  if (c.voice < 0 || c.voice >= kMaxVoices) return false;
  switch (c.type) {
    case CommandType::EndBatch:
    case CommandType::SwapGraph:
    case CommandType::SetParam:
    case CommandType::SetGroupGain:
      return false;
    default:
      break;
  }
  const size_t slot = size_t(c.voice);
  if (heldCount_[slot] == 0 && c.at <= clock_) return false;
  if (timedCount_ >= kMaxTimed) {
    applyOldestHeld_rt();
    // That may have been the voice's last held command.
    if (heldCount_[slot] == 0 && c.at <= clock_) return false;
  }
  Command& held = timed_[size_t(timedCount_++)];
  held = c;
  // Behind the voice's held commands: never due before the last of them.
  if (heldCount_[slot] > 0) held.at = std::max(held.at, heldUntil_[slot]);
  heldUntil_[slot] = held.at;
  ++heldCount_[slot];
  return true;
}

void MixRenderer::applyOldestHeld_rt() {
  const Command oldest = timed_[0];
  std::move(timed_.begin() + 1, timed_.begin() + timedCount_, timed_.begin());
  --timedCount_;
  --heldCount_[size_t(oldest.voice)];
  apply_rt(oldest);
}

uint64_t MixRenderer::settledBatch_rt() const {
  // The held list is in arrival order, so its first command belongs to the oldest batch that
  // has not fully taken effect.
  if (timedCount_ == 0) return appliedBatch_;
  const uint64_t waiting = timed_[0].batch;
  return std::min(appliedBatch_, waiting > 0 ? waiting - 1 : 0);
}

void MixRenderer::applyCommands_rt() {
  const size_t n = ring_.available_rt();
  for (size_t i = 0; i < n; ++i) {
    const Command& c = ring_.at_rt(i);
    if (!hold_rt(c)) apply_rt(c);
  }
  ring_.consume_rt(n);
  settleTouched_rt(clock_);
}

int MixRenderer::applyDue_rt(int done) {
  const int frames = settings_.blockFrames;
  const uint64_t now = clock_ + uint64_t(done);
  int kept = 0;
  int next = frames;
  bool any = false;
  // Held commands keep their order, so a start and a stop stamped on one frame apply as sent.
  for (int i = 0; i < timedCount_; ++i) {
    const Command& c = timed_[size_t(i)];
    if (c.at <= now) {
      --heldCount_[size_t(c.voice)];
      apply_rt(c);
      any = true;
      continue;
    }
    if (c.at < clock_ + uint64_t(frames)) next = std::min(next, int(c.at - clock_));
    if (kept != i) timed_[size_t(kept)] = c;
    ++kept;
  }
  timedCount_ = kept;
  if (any) settleTouched_rt(now);
  return next;
}

void MixRenderer::settleTouched_rt(uint64_t now) {
  for (int i = 0; i < touchedCount_; ++i) {
    Voice& v = voices_[size_t(touched_[i])];
    resolvePosition_rt(v, now);
    if (v.stepSet) {
      turn_rt(touched_[i], v);
      v.stepSet = false;
    }
    // A voice that starts on the very first frame of its clip keeps its attack: the clip's
    // own beginning is the sound (a kick, a click a few frames in), and a fade-in there would
    // take most of it away. Starts that join a clip in mid-course fade in, and so does a clip
    // that begins in mid-wave, where the jump from silence would click. The voice then takes
    // its volume at once, as a faded start does.
    // (Not a turn's fade-in: there the old direction still sounds beside it.)
    if (v.playing && v.main.env == 0.0f && v.main.envStep > 0.0f && !v.main.smooth && v.main.pos == 0 &&
        quietStart(v.main)) {
      v.main.env = 1.0f;
      v.main.envStep = 0.0f;
      v.gainL = v.targetL;
      v.gainR = v.targetR;
    }
    isTouched_[size_t(touched_[i])] = 0;
  }
  touchedCount_ = 0;
}

void MixRenderer::renderVoices_rt(int offset, int frames) {
  assert(offset >= 0 && frames > 0 && offset + frames <= settings_.blockFrames);
  const float inv = 1.0f / float(frames);
  for (int slot = 0; slot < voiceEnd_; ++slot) {
    Voice& v = voices_[size_t(slot)];
    if (v.tailActive) {
      float* out = groupBuffer(validGroup(v.tailGroup)) + size_t(offset) * 2;
      v.tailActive = v.tail.render_rt(out, frames, v.tailGainL, 0.0f, v.tailGainR, 0.0f);
    }
    if (v.turning) {
      v.turning = turns_[size_t(slot)].render_rt(
          [&](int group) { return groupBuffer(validGroup(group)) + size_t(offset) * 2; }, frames);
    }
    if (!v.active) continue;
    // A voice that starts this block starts from silence (its fade-in is at 0), so it takes
    // its volume at once; ramping from the previous target would sound a blip of the old
    // level under the fade-in.
    if (v.playing && v.main.env == 0.0f) {
      v.gainL = v.targetL;
      v.gainR = v.targetR;
    }
    const float stepL = (v.targetL - v.gainL) * inv;
    const float stepR = (v.targetR - v.gainR) * inv;
    if (v.playing) {
      float* out = groupBuffer(validGroup(v.group)) + size_t(offset) * 2;
      if (!v.main.render_rt(out, frames, v.gainL, stepL, v.gainR, stepR)) {
        // A non-looping clip ran out: stopped, back at the start.
        v.playing = false;
        v.paused = false;
        v.main.pos = 0;
        v.main.env = 1.0f;
        v.main.envStep = 0.0f;
        v.main.smooth = false;
      }
    }
    v.gainL = v.targetL;
    v.gainR = v.targetR;
  }
}

void MixRenderer::mixGroups_rt() {
  const int frames = settings_.blockFrames;
  for (int k = 0; k < graph_->orderCount; ++k) {
    const int g = graph_->order[k];
    const MixGroupNode& node = graph_->groups[g];
    float* buf = groupBuffer(g);
    // A value that is not a number (a damaged float file, a glitch) would stay in a filter's,
    // echo's or reverb's state for good: it is silenced on the way in, and a unit that makes
    // one anyway forgets its history.
    silenceNonFinite_rt(buf, blockSamples_);
    for (int u = 0; u < node.unitCount; ++u) {
      if (!node.units[u]) continue;
      node.units[u]->process_rt(buf, frames);
      if (silenceNonFinite_rt(buf, blockSamples_)) node.units[u]->clear_rt();
    }
    const float from = groupGain_[g];
    const float to = groupTarget_[g];
    if (from != 1.0f || to != 1.0f) {
      const float step = (to - from) / float(frames);
      float gain = from;
      for (int i = 0; i < frames; ++i, gain += step) {
        buf[i * 2] *= gain;
        buf[i * 2 + 1] *= gain;
      }
    }
    groupGain_[g] = to;
    if (node.parent >= 0) {
      float* parent = groupBuffer(validGroup(node.parent));
      for (int i = 0; i < blockSamples_; ++i) parent[i] += buf[i];
    }
  }
}

void MixRenderer::renderBlock_rt(float* out) {
  assert(out != nullptr);  // one block: settings_.blockFrames stereo frames
  blockEdges_.fetch_add(1, std::memory_order_seq_cst);
  applyCommands_rt();
  for (int k = 0; k < graph_->orderCount; ++k)
    std::fill_n(groupBuffer(graph_->order[k]), blockSamples_, 0.0f);
  std::fill_n(groupBuffer(0), blockSamples_, 0.0f);
  // Commands stamped with a frame inside this block split it: the voices render up to that
  // frame, the commands apply, and the rest of the block renders with them.
  const int frames = settings_.blockFrames;
  int done = 0;
  while (true) {
    const int next = applyDue_rt(done);
    if (next > done) renderVoices_rt(done, next - done);
    done = std::max(done, next);
    if (done >= frames) break;
  }
  mixGroups_rt();

  // Everything that leaves the engine (device, output tap, history, renders) is limited.
  if (limit_) {
    limiter_.process_rt(groupBuffer(0), out, settings_.blockFrames);
  } else {
    std::copy_n(groupBuffer(0), blockSamples_, out);
  }
  history_.write_rt(out, settings_.blockFrames);
  for (auto& slot : listeners_)
    if (OutputListener* l = slot.load(std::memory_order_seq_cst))
      l->onAudioOutput_rt(out, settings_.blockFrames, 2);

  clock_ += uint64_t(settings_.blockFrames);
  AudioSnapshot& snap = snapshots_.writeBuffer();
  snap.clock = clock_;
  snap.appliedBatch = appliedBatch_;
  snap.settledBatch = settledBatch_rt();
  for (int i = 0; i < voiceEnd_; ++i) {
    const Voice& v = voices_[size_t(i)];
    snap.voices[i].pos = v.main.pos;
    snap.voices[i].playing = v.playing;
    snap.voices[i].paused = v.paused;
  }
  snapshots_.publish();
  blockEdges_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace qv::audio
