/*
 * Ties a row's button and slider to its audio source, whose playing state decides the direction:
 * while it plays, onFrame writes the position to the slider; otherwise it sets the source's time
 * from the slider each frame.
 */
#include "app/ownsounds/OwnTrack.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Texture.h"

qv::AudioSource* OwnTrack::source() const { return object().getComponent<qv::AudioSource>(); }

float OwnTrack::sliderValue() const {
  auto* s = Slider ? Slider->getComponent<qv::ui::Slider>() : nullptr;
  return s ? s->value() : 0.f;
}

void OwnTrack::setSlider(float v) {
  if (auto* s = Slider ? Slider->getComponent<qv::ui::Slider>() : nullptr) s->setValue(v);
}

void OwnTrack::showTexture(const std::string& name) {
  auto* t = playb ? playb->getComponent<qv::ui::Texture>() : nullptr;
  // onFrame calls this each frame, so the texture is set only when it differs.
  if (t && t->texture() != name) t->setTexture(name);
}

void OwnTrack::onStart() {
  // Kept before onFrame can swap the button to Tex_stop.
  if (auto* t = playb ? playb->getComponent<qv::ui::Texture>() : nullptr) Tex_play = t->texture();
  setSlider(0);
}

void OwnTrack::onFrame() {
  qv::AudioSource* s = source();
  if (!s || !s->clip()) return;
  if (s->isPlaying()) {
    showTexture(Tex_stop);
    const double length = s->clip()->length();
    // 15 s into a 60 s track puts the slider at 0.25.
    if (length > 0) setSlider(static_cast<float>(s->time() / length));
  } else {
    showTexture(Tex_play);
    SeekSlider();
  }
}

void OwnTrack::SeekSlider() {
  qv::AudioSource* s = source();
  if (!s || !s->clip()) return;
  s->setTime(s->clip()->length() * sliderValue());
}

void OwnTrack::OnPressBut() {
  qv::AudioSource* s = source();
  if (!s) return;
  if (s->isPlaying()) {
    s->stop();
    return;
  }
  for (qv::Object* other : runtime().findWithTag("demos"))
    if (auto* o = other->getComponent<qv::AudioSource>()) o->stop();
  // Within 0.01 s of the end the slider goes back to 0 first, since SeekSlider takes the time from
  // it.
  if (s->clip() && s->time() >= s->clip()->length() - 0.01) {
    setSlider(0);
    SeekSlider();
  }
  s->play();
}
