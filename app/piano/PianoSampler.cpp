#include "app/piano/PianoSampler.h"

#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioSource.h"

namespace qv::app::piano {

void PianoSampler::attach(const std::array<qv::AudioSource*, kVoices>& sources) {
  for (size_t i = 0; i < voices_.size(); ++i) voices_[i] = Voice{sources[i]};
}

void PianoSampler::setSamples(std::vector<qv::ClipPtr> clips, std::vector<int> roots) {
  allOff();
  for (Voice& v : voices_) silence(v);
  // A clip that did not decode leaves a gap: its notes go to the nearest sample that did.
  clips_.clear();
  roots_.clear();
  for (size_t i = 0; i < clips.size() && i < roots.size(); ++i) {
    if (!clips[i] || clips[i]->frames() == 0) continue;
    clips_.push_back(std::move(clips[i]));
    roots_.push_back(roots[i]);
  }
}

int PianoSampler::sampleFor(int note) const {
  int best = -1;
  for (size_t i = 0; i < roots_.size(); ++i) {
    const int d = std::abs(roots_[i] - note);
    if (best < 0 || d < std::abs(roots_[static_cast<size_t>(best)] - note) ||
        (d == std::abs(roots_[static_cast<size_t>(best)] - note) && roots_[i] < roots_[static_cast<size_t>(best)]))
      best = static_cast<int>(i);
  }
  return best;
}

double PianoSampler::rateFor(int note) const {
  const int s = sampleFor(note);
  if (s < 0) return 1;
  // Samples may come at any rate: the engine plays a clip at its own rate at pitch 1.
  return std::exp2(static_cast<double>(note - roots_[static_cast<size_t>(s)]) / 12.0);
}

PianoSampler::Voice* PianoSampler::pick(int note) {
  // The same note again takes its own voice, so a repeated key never stacks copies.
  for (Voice& v : voices_) {
    if (v.source && v.note == note) return &v;
  }
  Voice* oldest = nullptr;
  Voice* oldestReleasing = nullptr;
  for (Voice& v : voices_) {
    if (!v.source) continue;
    if (v.note < 0 || !v.source->isPlaying()) return &v;
    if (!v.held && (!oldestReleasing || v.started < oldestReleasing->started)) oldestReleasing = &v;
    if (!oldest || v.started < oldest->started) oldest = &v;
  }
  return oldestReleasing ? oldestReleasing : oldest;
}

void PianoSampler::noteOn(int note, int velocity) {
  if (note < 0 || note > 127 || velocity <= 0) return;
  const int s = sampleFor(note);
  if (s < 0) return;
  Voice* v = pick(note);
  if (!v) return;
  // Setting the clip restarts the voice: the engine fades what it played out over 5 ms in a
  // tail (a stolen or repeated note ends without a click) and the sample starts from 0.
  v->source->setClip(clips_[static_cast<size_t>(s)]);
  v->note = note;
  v->held = true;
  v->velocity = static_cast<float>(velocity > 127 ? 127 : velocity) / 127.0f;
  v->level = 1;
  v->started = ++counter_;
  apply(*v);
  v->source->setOutputGroup(group_);
  v->source->play();
}

void PianoSampler::noteOff(int note) {
  for (Voice& v : voices_) {
    if (v.note == note && v.held) v.held = false;
  }
}

void PianoSampler::allOff() {
  for (Voice& v : voices_) v.held = false;
}

void PianoSampler::apply(Voice& v) {
  v.source->setPitch(static_cast<float>(rateFor(v.note)) * tempoRate_);
  v.source->setVolume(v.velocity * v.level);
}

void PianoSampler::silence(Voice& v) {
  if (v.source && v.note >= 0) v.source->stop();
  v.note = -1;
  v.held = false;
  v.level = 0;
}

void PianoSampler::update(double dt, float tempoRate, int outputGroup) {
  const bool rateChanged = tempoRate != tempoRate_;
  const bool groupChanged = outputGroup != group_;
  tempoRate_ = tempoRate;
  group_ = outputGroup;
  // The release is exponential, a step per frame; the engine ramps each step across a block,
  // so the fall is smooth whatever the frame rate.
  const auto fall = static_cast<float>(std::exp(-dt / kReleaseSeconds));
  for (Voice& v : voices_) {
    if (!v.source || v.note < 0) continue;
    if (!v.source->isPlaying()) {
      // The sample ran out: the voice is free.
      v.note = -1;
      v.held = false;
      continue;
    }
    if (groupChanged) v.source->setOutputGroup(group_);
    if (!v.held) {
      v.level *= fall;
      if (v.level < kSilent) {
        silence(v);
        continue;
      }
      apply(v);
    } else if (rateChanged) {
      apply(v);
    }
  }
}

int PianoSampler::sounding() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.note >= 0 ? 1 : 0;
  return n;
}

bool PianoSampler::held(int note) const {
  for (const Voice& v : voices_) {
    if (v.note == note && v.held) return true;
  }
  return false;
}

}  // namespace qv::app::piano
