/*
 * Records what the main thread asked of each voice and queues matching commands for the audio
 * thread. Every play-state or position change is stamped with the batch that carries it; until the
 * pinned snapshot has applied that batch, reads answer from the record, and afterwards from the
 * snapshot. Clips and slots that the audio thread may still be using go through the retire list,
 * and freed slots return in pinFrame(), which has to run at the start of a frame before the other
 * calls.
 */
#include "platform/audio/VoiceTable.h"

#include "platform/audio/CommandQueue.h"
#include "platform/audio/RetireList.h"
#include "platform/log/Log.h"

#include <cassert>
#include <algorithm>
#include <cmath>
#include <string>

namespace qv {

using audio::Command;
using audio::CommandType;
using audio::kPosOne;
using audio::Pos;

VoiceTable::VoiceTable(const AudioSettings& settings, audio::CommandQueue& queue, audio::RetireList& retire)
    : settings_(settings), queue_(queue), retire_(retire), voices_(size_t(audio::kMaxVoices)) {
  // Pushed from high to low because create() takes from the back, so slot 0 is handed out first.
  for (int slot = audio::kMaxVoices - 1; slot >= 0; --slot) freeSlots_.push_back(slot);
  // Gives reads a snapshot to look at before the first pinFrame().
  snapshot_ = &empty_;
  readBacks_.reserve(64);
}

// An id outlives its voice, so the slot alone proves nothing: the generation must match too. An id
// kept after destroy() finds the slot unused or, once reused, carrying another generation, and
// gives nullptr.
VoiceTable::Voice* VoiceTable::get(VoiceId id) {
  if (id < 0) return nullptr;
  Voice& v = voices_[slotOf(id)];
  return v.used && v.generation == uint32_t(id >> audio::kVoiceSlotBits) ? &v : nullptr;
}

const VoiceTable::Voice* VoiceTable::get(VoiceId id) const { return const_cast<VoiceTable*>(this)->get(id); }

bool VoiceTable::valid(VoiceId id) const { return get(id) != nullptr; }

int VoiceTable::liveCount() const {
  return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

void VoiceTable::send(CommandType type, VoiceId id, int index) {
  Command c;
  c.type = type;
  c.voice = slotOf(id);
  c.index = index;
  queue_.push(c);
}

VoiceId VoiceTable::create() {
  if (freeSlots_.empty()) {
    log::error("Audio: no free voice (" + std::to_string(audio::kMaxVoices) + " in use); the source stays silent");
    return kNoVoice;
  }
  const int slot = freeSlots_.back();
  freeSlots_.pop_back();
  Voice& v = voices_[slot];
  // The generation fills the bits above the slot and keeps the id positive.
  const uint32_t generation = (v.generation + 1) & ((1u << (31 - audio::kVoiceSlotBits)) - 1);
  v = Voice{};
  v.used = true;
  v.generation = generation;
  // The snapshot may still describe the slot's previous voice. Stamping both batches makes the new
  // voice read as stopped at 0 until its ResetVoice has been applied.
  v.stateBatch = v.posBatch = queue_.pendingBatch();
  v.posMovesOn = false;
  const VoiceId id = VoiceId(generation << audio::kVoiceSlotBits) | slot;
  send(CommandType::ResetVoice, id);
  return id;
}

void VoiceTable::destroy(VoiceId id) {
  Voice* v = get(id);
  if (!v) return;
  send(CommandType::FreeVoice, id);
  // The slot travels with the clip and is not put on the free list here; it comes back through
  // pinFrame(). The record keeps its generation, from which create() makes the next one.
  retire_.add(std::move(v->clip), queue_.pendingBatch(), slotOf(id));
  v->used = false;
  v->clip.reset();
}

void VoiceTable::pinFrame(const audio::AudioSnapshot* snapshot, const std::vector<int>& freedSlots) {
  snapshot_ = snapshot ? snapshot : &empty_;
  // A remembered exact position holds for one frame only, since playing voices move on with the
  // next snapshot.
  readBacks_.clear();
  for (int slot : freedSlots) freeSlots_.push_back(slot);
}

// A change sent in batch 7 reads from the record while the snapshot stands at 6, and from the
// snapshot once it reaches 7.
bool VoiceTable::stateOverridden(const Voice& v) const { return snapshot_->appliedBatch < v.stateBatch; }

bool VoiceTable::posOverridden(const Voice& v) const { return snapshot_->appliedBatch < v.posBatch; }

bool VoiceTable::positionStale(VoiceId id) const {
  const Voice* v = get(id);
  // A write still in the pending batch was made this frame and reads back as written, so it does
  // not count as stale.
  return v && posOverridden(*v) && v->posBatch != queue_.pendingBatch();
}

void VoiceTable::setClip(VoiceId id, ClipPtr clip) {
  Voice* v = get(id);
  if (!v) return;
  Command c;
  c.type = CommandType::SetClip;
  c.voice = slotOf(id);
  c.clip = clip.get();
  queue_.push(c);
  // The audio thread may read the old clip until it applies this batch (and a little longer,
  // while its fade-out plays), so the last reference is dropped later, here on this thread.
  if (v->clip) retire_.add(std::move(v->clip), queue_.pendingBatch());
  v->clip = std::move(clip);
  v->wantPlaying = false;
  v->wantPaused = false;
  v->wantPos = 0;
  v->stateBatch = v->posBatch = queue_.pendingBatch();
  v->posMovesOn = false;
  // Has to follow the assignment of the new clip, because the step depends on the clip's rate.
  sendStep(id);
}

ClipPtr VoiceTable::clip(VoiceId id) const {
  const Voice* v = get(id);
  return v ? v->clip : nullptr;
}

void VoiceTable::play(VoiceId id) {
  Voice* v = get(id);
  if (!v || !v->clip || v->clip->frames() == 0) return;
  // Must be read before the branch below stamps posBatch. A setTime() followed by play() in one
  // frame keeps the written position instead of restarting from 0.
  const bool posWrittenNow = v->posBatch == queue_.pendingBatch();
  if (isPlaying(id) && !posWrittenNow) {
    // Starting a playing voice again means from the top: stop (position 0), then play.
    send(CommandType::Stop, id);
    v->wantPos = 0;
    v->posBatch = queue_.pendingBatch();
    v->posMovesOn = false;
  }
  send(CommandType::Play, id);
  v->wantPlaying = true;
  v->wantPaused = false;
  v->stateBatch = queue_.pendingBatch();
}

// Leaves wantPos and posBatch alone: pausing writes no position, so a seek still on its way stays
// valid.
void VoiceTable::pause(VoiceId id) {
  Voice* v = get(id);
  if (!v || !isPlaying(id)) return;
  send(CommandType::Pause, id);
  v->wantPlaying = false;
  v->wantPaused = true;
  v->stateBatch = queue_.pendingBatch();
}

void VoiceTable::unPause(VoiceId id) {
  Voice* v = get(id);
  if (!v || !isPaused(id)) return;
  // The same command as play(), but without a Stop before it, so the voice goes on from where it
  // was held.
  send(CommandType::Play, id);
  v->wantPlaying = true;
  v->wantPaused = false;
  v->stateBatch = queue_.pendingBatch();
}

void VoiceTable::stop(VoiceId id) {
  Voice* v = get(id);
  if (!v) return;
  send(CommandType::Stop, id);
  v->wantPlaying = false;
  v->wantPaused = false;
  v->wantPos = 0;
  v->stateBatch = v->posBatch = queue_.pendingBatch();
  v->posMovesOn = false;
}

bool VoiceTable::isPlaying(VoiceId id) const {
  const Voice* v = get(id);
  if (!v) return false;
  return stateOverridden(*v) ? v->wantPlaying : snapshot_->voices[slotOf(id)].playing;
}

bool VoiceTable::isPaused(VoiceId id) const {
  const Voice* v = get(id);
  if (!v) return false;
  return stateOverridden(*v) ? v->wantPaused : snapshot_->voices[slotOf(id)].paused;
}

Pos VoiceTable::position(VoiceId id) const {
  const Voice* v = get(id);
  if (!v) return 0;
  // A stop or clip change this frame put the voice at 0 (covered here); a pause freezes it.
  if (!posOverridden(*v)) return snapshot_->voices[slotOf(id)].pos;
  // The written value stands as it is after a stop or clip change, in the frame of the write, when
  // the clock has not advanced, and when the voice is not playing.
  if (!v->posMovesOn || v->posBatch == queue_.pendingBatch() || snapshot_->clock <= v->posClock || !isPlaying(id) ||
      isPaused(id))
    return v->wantPos;
  // Written in an earlier frame and still on its way: the audio thread will add the frames
  // rendered since the write's clock at the voice's step, so this frame's clock reads that.
  Pos pos = v->wantPos + Pos(snapshot_->clock - v->posClock) * stepPerFrame(id);
  return inClip(*v, pos) ? pos : v->wantPos;
}

// Changes pos in place. In a 100-frame loop -10 becomes 90 and 250 becomes 50; a one-shot clamps
// 250 to just below 100, because the length itself already counts as past the end.
bool VoiceTable::inClip(const Voice& v, Pos& pos) {
  const Pos len = v.clip ? Pos(v.clip->frames()) << audio::kFracBits : 0;
  if (len <= 0) return false;
  if (v.loop) {
    pos %= len;
    if (pos < 0) pos += len;
  } else {
    pos = std::clamp<Pos>(pos, 0, len - 1);
  }
  return true;
}

void VoiceTable::writePosition(VoiceId id, Pos pos) {
  Voice* v = get(id);
  if (!v || !inClip(*v, pos)) return;
  Command c;
  c.type = CommandType::SetPosition;
  c.voice = slotOf(id);
  c.pos = pos;
  // The command and the record carry the same clock, so position() can work out the same advance
  // that the audio thread will make.
  c.clock = snapshot_->clock;
  queue_.push(c);
  v->wantPos = pos;
  v->posBatch = queue_.pendingBatch();
  v->posClock = snapshot_->clock;
  v->posMovesOn = true;
}

double VoiceTable::time(VoiceId id) {
  const Voice* v = get(id);
  if (!v || !v->clip) return 0.0;
  return double(position(id)) / double(kPosOne) / double(v->clip->rate());
}

void VoiceTable::setTime(VoiceId id, double seconds) {
  const Voice* v = get(id);
  // Infinity and NaN are turned away because llround() has no defined result for them.
  if (!v || !v->clip || !std::isfinite(seconds)) return;
  // Positions live on a grid of 2^-20 frames, so rounding back to it undoes the one rounding
  // of time(): a time read from one voice and written to another lands on the exact position.
  writePosition(id, Pos(std::llround(seconds * double(v->clip->rate()) * double(kPosOne))));
}

int64_t VoiceTable::timeSamples(VoiceId id) {
  const Voice* v = get(id);
  if (!v || !v->clip) return 0;
  const Pos pos = position(id);
  // Whole frames drop the fraction of a voice at an odd rate; remembering the exact value
  // lets setTimeSamples() of the same number this frame restore it.
  if (readBacks_.size() < 64) readBacks_.push_back({pos >> audio::kFracBits, pos, v->clip->rate()});
  return pos >> audio::kFracBits;
}

void VoiceTable::setTimeSamples(VoiceId id, int64_t frames) {
  const Voice* v = get(id);
  if (!v || !v->clip) return;
  for (const ReadBack& r : readBacks_) {
    // The rate has to match as well, since the same frame number at another rate is another moment
    // in time.
    if (r.frames == frames && r.rate == v->clip->rate()) {
      writePosition(id, r.exact);
      return;
    }
  }
  writePosition(id, Pos(frames) << audio::kFracBits);
}

Pos VoiceTable::stepPerFrame(VoiceId id) const {
  const Voice* v = get(id);
  if (!v) return 0;
  // A 44100 Hz clip on a 48000 Hz output at pitch 1 steps 0.91875 of a frame, stored as 963379.
  // Without a clip the output rate stands in, so the step is the pitch alone; setClip() sends it
  // again.
  const double clipRate = v->clip ? double(v->clip->rate()) : double(settings_.sampleRate);
  return Pos(std::llround(double(v->pitch) * clipRate / double(settings_.sampleRate) * double(kPosOne)));
}

void VoiceTable::sendStep(VoiceId id) {
  if (!get(id)) return;
  Command c;
  c.type = CommandType::SetStep;
  c.voice = slotOf(id);
  c.pos = stepPerFrame(id);
  queue_.push(c);
}

void VoiceTable::sendGain(VoiceId id) {
  const Voice* v = get(id);
  if (!v) return;
  Command c;
  c.type = CommandType::SetGain;
  c.voice = slotOf(id);
  // Muting sends a gain of 0 but keeps the stored volume, so volume() still reports it and
  // unmuting brings it back.
  c.a = v->mute ? 0.0f : v->volume;
  c.b = v->pan;
  queue_.push(c);
}

float VoiceTable::pitch(VoiceId id) const {
  const Voice* v = get(id);
  return v ? v->pitch : 1.0f;
}

void VoiceTable::setPitch(VoiceId id, float pitch) {
  Voice* v = get(id);
  // The finite test comes first because clamp() would let NaN through.
  if (!v || !std::isfinite(pitch)) return;
  v->pitch = std::clamp(pitch, -16.0f, 16.0f);
  sendStep(id);
}

float VoiceTable::volume(VoiceId id) const {
  const Voice* v = get(id);
  return v ? v->volume : 0.0f;
}

void VoiceTable::setVolume(VoiceId id, float volume) {
  Voice* v = get(id);
  if (!v || !std::isfinite(volume)) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  sendGain(id);
}

float VoiceTable::panStereo(VoiceId id) const {
  const Voice* v = get(id);
  return v ? v->pan : 0.0f;
}

void VoiceTable::setPanStereo(VoiceId id, float pan) {
  Voice* v = get(id);
  if (!v || !std::isfinite(pan)) return;
  v->pan = std::clamp(pan, -1.0f, 1.0f);
  sendGain(id);
}

bool VoiceTable::loop(VoiceId id) const {
  const Voice* v = get(id);
  return v && v->loop;
}

void VoiceTable::setLoop(VoiceId id, bool loop) {
  Voice* v = get(id);
  if (!v) return;
  // Takes effect at once for position writes: with looping switched on before a seek past the end,
  // the seek wraps; switched on after it, the position has already been clamped.
  v->loop = loop;
  send(CommandType::SetLoop, id, loop ? 1 : 0);
}

bool VoiceTable::mute(VoiceId id) const {
  const Voice* v = get(id);
  return v && v->mute;
}

void VoiceTable::setMute(VoiceId id, bool mute) {
  Voice* v = get(id);
  if (!v) return;
  v->mute = mute;
  sendGain(id);
}

int VoiceTable::outputGroup(VoiceId id) const {
  const Voice* v = get(id);
  return v ? v->group : 0;
}

void VoiceTable::setOutputGroup(VoiceId id, int group) {
  assert(group >= 0 && group < audio::kMaxGroups);
  Voice* v = get(id);
  // Repeats the assert's range test for builds where asserts are compiled out; there a bad group
  // leaves the voice as it was.
  if (!v || group < 0 || group >= audio::kMaxGroups) return;
  v->group = group;
  send(CommandType::SetGroup, id, group);
}

}  // namespace qv
