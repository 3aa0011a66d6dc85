/*
 * Plays one recording row and keeps its slider and button picture in step with the row's audio
 * source. Play starts the clip the source already holds; without one it looks up the row's slot
 * and runs LoadAudioFile, which waits for the decoder across frames and then starts the sound.
 * While it plays, onFrame moves the slider from the source's time; SeekSlider goes the other way
 * and sets the time from the slider.
 */
#include "app/recording/RecElement_Scr.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <system_error>

#include "app/recording/RecPanel_Scr.h"
#include "app/recording/RecordingRow.h"
#include "app/recording/RecordingSlots.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

using qv::app::RecordingSlots;

namespace {

qv::Object* childNamed(qv::Object& o, const char* name) {
  // Looks at direct children only and takes the first match; null when there is none.
  for (size_t i = 0; i < o.childCount(); ++i)
    if (o.child(i)->name() == name) return o.child(i);
  return nullptr;
}

void setPicture(qv::Object* button, const std::string& sprite) {
  auto* s = button ? button->getComponent<qv::ui::Sprite>() : nullptr;
  // onFrame calls this on every playing frame, so an unchanged picture is not set again.
  if (s && !sprite.empty() && s->spriteName() != sprite) s->setSpriteName(sprite);
}

}  // namespace

qv::AudioSource* RecElement_Scr::player() { return object().getComponent<qv::AudioSource>(); }

void RecElement_Scr::onStart() {
  if (!Obj_play_button) Obj_play_button = childNamed(object(), "PlayButton");
  if (!pathLabel) pathLabel = childNamed(object(), "Label");
  if (!Slider) {
    if (qv::Object* s = childNamed(object(), "Slider")) Slider = s->getComponent<qv::ui::Slider>();
  }
  if (auto* label = pathLabel ? pathLabel->getComponent<qv::ui::Label>() : nullptr) {
    label->setSpacingX(3);
    label->setFont("Arial");
    label->setFontSize(40);
    label->setFontStyle(qv::ui::FontStyle::Bold);
  }
  // The button's picture at the start is the one onFrame puts back when playback ends.
  if (auto* s = Obj_play_button ? Obj_play_button->getComponent<qv::ui::Sprite>() : nullptr)
    Tex_play = s->spriteName();
  if (Slider) Slider->onChange.add([this](float) { SeekSlider(); });
}

void RecElement_Scr::SetNum(int N) {
  qv::AudioSource* au = player();
  if (au && au->isPlaying()) au->stop();
  Num = N;
  qv::app::recording::showSlotOnRow(object(), pathLabel, N);
}

void RecElement_Scr::Play() {
  qv::AudioSource* au = player();
  // loading_ keeps a second press from starting another decode while the first is under way.
  if (!au || loading_) return;
  if (au->isPlaying()) {
    au->stop();
    return;
  }
  for (qv::Object* o : runtime().findWithTag("demos")) {
    if (auto* other = o->getComponent<qv::AudioSource>()) other->stop();
  }
  if (au->clip()) {
    // A slider left at the end would seek to the end, so it starts over; at 0.5 a 60 s clip
    // resumes at 30 s.
    if (Slider && Slider->value() > 0.999f) Slider->setValue(0);
    SeekSlider();
    au->play();
    return;
  }
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  const std::string path = RecordingSlots::path(*settings, Num);
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) startSequence(LoadAudioFile(path));
}

void RecElement_Scr::onFrame() {
  qv::AudioSource* au = player();
  if (!au || !au->clip()) return;
  if (au->isPlaying()) {
    setPicture(Obj_play_button, Tex_stop);
    // The length check prevents a division by zero; 15 s into a 60 s clip gives 0.25.
    if (Slider && au->clip()->length() > 0) Slider->set(static_cast<float>(au->time() / au->clip()->length()), false);
    return;
  }
  auto* s = Obj_play_button ? Obj_play_button->getComponent<qv::ui::Sprite>() : nullptr;
  // Once the play picture is back this test fails, so later idle frames leave the slider and the
  // time alone.
  if (s && s->spriteName() != Tex_play) {
    setPicture(Obj_play_button, Tex_play);
    SeekSlider();
  }
}

void RecElement_Scr::SeekSlider() {
  qv::AudioSource* au = player();
  if (!au || !au->clip()) return;
  const double length = au->clip()->length();
  au->setTime(std::clamp(length * (Slider ? Slider->value() : 0.0), 0.0, length));
}

void RecElement_Scr::Delete() {
  qv::AudioSource* au = player();
  if (au && au->isPlaying()) au->stop();
  // The row only asks: file and slot stay until the panel's dialog is confirmed.
  if (RecPanel_Scr* panel = qv::app::recording::listOfRow(object())) panel->DeleteDialog(Num);
}

void RecElement_Scr::Share() {
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  const std::string path = RecordingSlots::path(*settings, Num);
  qv::log::debug("sharePath:= " + path);
  settings->setString("sharePath", path);
}

// The path is taken by value because the coroutine can outlive the caller's string.
qv::Sequence RecElement_Scr::LoadAudioFile(std::string path) {
  loading_ = true;
  auto job = RecordingSlots::decodeAsync(path);
  // A wait of zero seconds only polls the job, so the main thread keeps running frames during the
  // decode.
  co_await qv::waitUntil([&job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  qv::DecodeResult result = job.get();
  loading_ = false;
  qv::AudioSource* au = player();
  if (!result.ok() || !au) {
    qv::log::error("Recording: cannot play " + qv::log::printable(path) + ": " + result.error);
    co_return;
  }
  au->setClip(result.clip);
  SeekSlider();
  au->play();
}
