/*
 * Records a take for a pad and follows its input level. Init claims the microphone through the
 * stored "micro" flag and starts a looping capture into _clip; onFrame then moves the progress
 * line, reads the newest window into samples and passes it to followLevel. FinishRec, called at
 * the time limit, on an app pause or from outside, stops the capture, has CutClip make clip from
 * _clip, hands it to the pad's audio source and clears the flag.
 */
#include "app/ownsounds/LAFM_MainScr.h"

#include <cmath>
#include <sstream>

#include "app/ownsounds/ClipTrim.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace ownsounds = qv::app::ownsounds;

namespace {
constexpr int kRate = 44100;
}

qv::Microphone* LAFM_MainScr::microphone() {
  auto* engine = runtime().service<qv::AudioEngine>();
  return engine ? &engine->microphone() : nullptr;
}

void LAFM_MainScr::releaseClips() {
  if (auto* engine = runtime().service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
}

void LAFM_MainScr::onStart() {
  if (auto* s = runtime().service<qv::Settings>()) {
    s->setInt("mic", 0);
    s->setInt("Rec", 0);
    s->setInt("isRec", 0);
    s->setInt("hasRec", 0);
    // No take survives the app (a crash may have left it set).
    s->setInt("micro", 0);
  }
}

bool LAFM_MainScr::InitMicro() {
  micIn = false;
  listenings = false;
  qv::Microphone* mic = microphone();
  const auto devices = mic ? mic->devices() : std::vector<std::string>{};
  if (!devices.empty()) {
    micIn = true;
    deviceName = devices.front();
  } else {
    qv::log::warning("Microphone not Connected");
  }
  return micIn;
}

bool LAFM_MainScr::Init(qv::Object* Obj) {
  auto* settings = runtime().service<qv::Settings>();
  if (isRecording_sv || !Obj) return false;
  // One microphone: a microphone pad's take (or its pending start) keeps it.
  if (settings && settings->getInt("micro", 0) != 0) {
    qv::log::warning("Microphone busy: another take is running");
    return false;
  }
  // InitMicro clears listenings, so it must come after the check for a running take.
  if (!InitMicro() || (settings && settings->getInt("Listener", 0) == 1)) return false;
  isRecording_sv = true;
  if (settings) {
    settings->setInt("isRec", 1);
    settings->setInt("micro", 1);
  }
  Obj_target = Obj;
  qv::log::debug(Obj->name());
  Obj_progress = Obj->findChild("LAFM_progress_bar");
  if (Obj_progress) {
    setProgress(0.2f);
    if (auto* bar = Obj_progress->getComponent<qv::ui::Sprite>()) bar->setAlpha(1);
  }
  position = 0;
  listenings = true;
  _clip.reset();
  releaseClips();
  // With the defaults the 20 s buffer leaves 5 s of slack past the 15 s limit before the loop
  // would overwrite the take's start.
  if (qv::Microphone* mic = microphone()) _clip = mic->start(deviceName, true, MAX_REC_TIME, kRate);
  V_time = static_cast<float>(time().time);
  if (qv::Object* error = runtime().find("Error"))
    if (auto* label = error->getComponent<qv::ui::Label>()) {
      std::ostringstream text;
      text << V_time;
      label->setText(text.str());
    }
  return true;
}

void LAFM_MainScr::setProgress(float relative) {
  if (!Obj_progress) return;
  qv::Object* line = Obj_progress->findChild("LAFM_progress_line");
  if (auto* w = line ? line->getComponent<qv::ui::Widget>() : nullptr) w->rightAnchor.relative = relative;
}

void LAFM_MainScr::onFrame() {
  if (!listenings) return;
  qv::log::debug("code");
  const float elapsed = static_cast<float>(time().time) - V_time;
  if (elapsed > V_time_max) {
    FinishRec();
  } else {
    // The line grows from 0.2 to 1: at 7.5 s of 15 it stands at 0.5 * 0.8 + 0.2 = 0.6.
    setProgress(elapsed / V_time_max * 0.8f + 0.2f);
  }
  if (!_clip) return;
  if (qv::Microphone* mic = microphone()) position = static_cast<int>(mic->position(deviceName));
  // The window ends at the write position and may reach back over the loop's seam: at position 300
  // in 882000 frames, 300 - 712 = -412 becomes 881588.
  int64_t start = position - sample_size;
  if (start < 0) start += _clip->frames();
  std::fill(samples.begin(), samples.end(), 0.f);
  _clip->getData(samples, start);
  followLevel();
}

void LAFM_MainScr::onAppPause(bool paused) {
  if (paused && isRecording_sv) FinishRec();
}

void LAFM_MainScr::followLevel() {
  double sum = 0;
  for (float v : samples) sum += double(v) * v;
  const float rms = static_cast<float>(std::sqrt(sum / double(samples.size())));
  // Silence gives log10(1) = 0 and an RMS of 1 about 0.301; the thresholds are on this scale.
  const float level = std::log10(rms + 1);
  // The factor is the share of the old average that is kept, so the rise is fast and the fall
  // slow. From 0, one window at level 0.03 gives 0.9 * 0.03 = 0.027 and triggers; silence then
  // needs 20 frames at 0.95 to bring that below 0.01, so short gaps do not end the sound.
  const float a = triggered ? alpha_h : alpha_l;
  average_volume = a * average_volume + (1 - a) * level;
  if (!triggered) {
    if (average_volume < treshold_l) return;
    triggered = true;
    if (record_on_treshold) start_pos = position;
    if (onMicUp) onMicUp(*this);
    // The callback gets this object and may clear triggered, which calls off the rest of the step.
    if (!triggered) return;
  }
  if (!(average_volume < treshold_h)) return;
  triggered = false;
  if (record_on_treshold) {
    StopListening();
    end_pos = position;
    TrimClip();
    if (onRecCompleted) onRecCompleted(*this);
  }
  if (onMicDown) onMicDown(*this);
}

void LAFM_MainScr::StopListening() {
  // A repeated call leaves the microphone alone, as another recorder may be using it by then.
  if (listenings)
    if (qv::Microphone* mic = microphone()) mic->end(deviceName);
  listenings = false;
}

void LAFM_MainScr::FinishRec() {
  if (!isRecording_sv) return;
  // The capture ends before CutClip reads the buffer, which the microphone's thread fills until
  // then.
  StopListening();
  // A pad destroyed mid-take gets nothing, but the take still ends and frees the microphone.
  const bool target = Obj_target && runtime().alive(Obj_target);
  if (target) {
    CutClip();
    if (auto* source = Obj_target->getComponent<qv::AudioSource>()) source->setClip(clip);
  } else {
    Obj_target = nullptr;
  }
  // The bar is a child of the pad, so it is touched only while the pad lives.
  if (target && Obj_progress)
    if (auto* bar = Obj_progress->getComponent<qv::ui::Sprite>()) bar->setAlpha(0);
  Obj_progress = nullptr;
  // CutClip leaves clip as it was when a take is all zeros; a clip kept here could then land on
  // the next pad.
  clip.reset();
  releaseClips();
  isRecording_sv = false;
  if (auto* s = runtime().service<qv::Settings>()) {
    s->setInt("isRec", 0);
    s->setInt("mic", 0);
    s->setInt("micro", 0);
    s->setInt("hasRec", 1);
  }
}

void LAFM_MainScr::CutClip() {
  if (!_clip) return;
  std::vector<float> data(static_cast<size_t>(_clip->frames() * _clip->channels()), 0.f);
  _clip->getData(data, 0);
  const auto [start, end] = ownsounds::nonSilentRange(data);
  if (end <= start) return;  // nothing but exact zeros: no clip
  clip.reset();
  releaseClips();
  const int channels = std::max(1, _clip->channels());
  // The range counts samples but a clip counts frames: 88200 samples in two channels make 44100
  // frames.
  auto cut = qv::Clip::create("NewClip", static_cast<int64_t>((end - start) / size_t(channels)), channels, _clip->rate());
  cut->setData(std::span<const float>(data).subspan(start, end - start), 0);
  clip = cut;
  releaseClips();
}

void LAFM_MainScr::TrimClip() {
  if (!_clip) return;
  const int64_t frames = _clip->frames();
  const int64_t n = int64_t(end_pos) - int64_t(start_pos) + frames;
  if (n <= 0) return;
  std::vector<float> data(static_cast<size_t>(n), 0.f);
  _clip->getData(data, start_pos);
  clip.reset();
  releaseClips();
  auto trimmed = qv::Clip::create("RecordedSound", n, 1, kRate);
  trimmed->setData(data, 0);
  clip = trimmed;
  releaseClips();
}
