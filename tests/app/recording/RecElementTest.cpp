/*
 * Checks how a recording row plays: Play starts its clip at the slider's position, stops the other
 * row, and stops the row itself when it is already playing. While a row plays, its slider follows
 * the player's time. TwoRows builds both rows from one template, and each Play call is followed by
 * a frame before the result is read.
 */
#include "app/recording/RecElement_Scr.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "tests/harness/World.h"

namespace {

// Two slider rows as another list makes them: a template instantiated twice, each row given a
// one-second clip on its player directly.
struct TwoRows {
  TwoRows() {
    w.build([&](qv::Runtime& rt) {
      qv::Template row = [](qv::Object& root) {
        root.setTag("demos");
        root.addComponent<qv::AudioSource>();
        root.runtime().createObject("PlayButton", &root)->addComponent<qv::ui::Sprite>()->setSpriteName("icon-play");
        root.runtime().createObject("Slider", &root)->addComponent<qv::ui::Slider>();
        root.addComponent<RecElement_Scr>();
      };
      qv::Object* list = rt.createObject("List");
      for (int i = 0; i < 2; ++i) {
        qv::Object* o = rt.instantiate("Row" + std::to_string(i), row, list);
        // Exactly one second long, so a slider value from 0 to 1 equals the time in seconds.
        auto clip = qv::Clip::create("demo", 44100, 2, 44100);
        clip->setData(std::vector<float>(2 * 44100, 0.1f), 0);
        o->getComponent<qv::AudioSource>()->setClip(clip);
        rows[i] = o->getComponent<RecElement_Scr>();
      }
    });
    w.frame();
  }
  qv::test::World w;
  RecElement_Scr* rows[2] = {};
};

TEST(RecElement, PlaysFromTheSliderStopsTheOtherRowAndASecondPlayStops) {
  TwoRows t;
  t.rows[0]->Slider->setValue(0.5f);
  t.rows[0]->Play();
  t.w.frame();
  qv::AudioSource* a = t.rows[0]->player();
  ASSERT_TRUE(a->isPlaying());
  EXPECT_NEAR(a->time(), 0.5, 0.05);
  t.w.seconds(0.2);
  // The start position of 0.5 plus 0.2 s of play.
  EXPECT_NEAR(t.rows[0]->Slider->value(), 0.7, 0.05) << "the slider follows the player";

  t.rows[1]->Play();
  t.w.frame();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(t.rows[1]->player()->isPlaying());
  t.rows[1]->Play();
  t.w.frame();
  EXPECT_FALSE(t.rows[1]->player()->isPlaying());

  // A slider at the end starts the row over.
  t.rows[0]->Slider->setValue(1.0f);
  t.rows[0]->Play();
  t.w.frame();
  EXPECT_LT(a->time(), 0.1);
}

}  // namespace
