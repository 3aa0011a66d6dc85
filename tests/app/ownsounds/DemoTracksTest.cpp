/*
 * Checks the text form of a playlist, the reading of a property list, and the demo list that turns
 * audio clips into rows with a play button and a seek slider. The first two are plain calls over
 * literal input. The demo list needs a world: DemoWorld gives it two clips and a function that
 * furnishes a row, and the test then calls Lets to build the rows. The test lets at least one
 * frame pass after each press or slider move before it checks the result.
 */
#include <gtest/gtest.h>

#include "app/ownsounds/MediaPlayerPlaylist.h"
#include "app/ownsounds/OwnSpisokCreate.h"
#include "app/ownsounds/OwnTrack.h"
#include "app/ownsounds/ParsePlist.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "tests/harness/World.h"

namespace {

// Text counts as a playlist only when "|||" splits it into exactly two parts. No separator or two
// of them leave both fields empty, while "7|||" still gives its id with an empty title.
TEST(MediaPlayerPlaylist, ParsesTheTextFormAndPrintsItself) {
  struct Case {
    const char* text;
    const char* id;
    const char* title;
  };
  const Case cases[] = {{"12|||My list", "12", "My list"},
                        {"no separator", "", ""},
                        {"a|||b|||c", "", ""},
                        {"|||", "", ""},
                        {"7|||", "7", ""}};
  for (const Case& c : cases) {
    const auto p = MediaPlayerPlaylist::playlistFromString(c.text);
    EXPECT_EQ(p.playlistId, c.id) << c.text;
    EXPECT_EQ(p.title, c.title) << c.text;
  }
  EXPECT_EQ(MediaPlayerPlaylist::playlistFromString("12|||My list").ToString(),
            "<MediaPlayerPlaylist> playlistId: 12, title: My list");
}

// Values come back as text whatever their tag, so the integer 7 reads as "7", and the size of 3
// shows that the boolean key has an entry too. Malformed input gives an empty map, not an
// exception.
TEST(ParsePlist, ReadsTheKeysOfThePropertyList) {
  const auto keys = ParsePlist::parse(
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>Quorvel</string>"
      "<key>Build</key><integer>7</integer><key>Flag</key><true/></dict></plist>");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys.at("CFBundleName"), "Quorvel");
  EXPECT_EQ(keys.at("Build"), "7");
  EXPECT_TRUE(ParsePlist::parse("not xml <").empty());
}

// The demo list over a stand-in for the recordings list's row (the same child names).
struct DemoWorld {
  DemoWorld() {
    world.build([&](qv::Runtime& rt) {
      anchor = rt.createObject("Anchor");
      anchor->addComponent<qv::ui::Widget>(900, 100);
      qv::Object* g = rt.createObject("gridDemos");
      g->addComponent<qv::ui::Widget>(900, 600);
      g->addComponent<qv::ui::Grid>()->setEnabled(false);
      list = g->addComponent<OwnSpisokCreate>();
      list->anchorer = anchor;
      list->Template_element = [](qv::Object& row) {
        qv::Runtime& r = row.runtime();
        row.setTag("demos");
        row.addComponent<qv::ui::Widget>(400, 100);
        row.addComponent<qv::AudioSource>();
        qv::Object* play = r.createObject("Play", &row);
        play->addComponent<qv::ui::Texture>("btn-play");
        qv::Object* slider = r.createObject("Slider", &row);
        slider->addComponent<qv::ui::Widget>(300, 20);
        // Back has to be created before Fill, because the test reaches Fill as child(1) of the
        // slider.
        r.createObject("Back", slider)->addComponent<qv::ui::Sprite>();
        // Starts with another texture name, so finding "slider-fill" later proves that the list
        // replaced it.
        r.createObject("Fill", slider)->addComponent<qv::ui::Texture>("old");
        slider->addComponent<qv::ui::Slider>();
        r.createObject("pathLabel", &row)->addComponent<qv::ui::Label>();
        r.createObject("BtnDelete", &row);
        auto* track = row.addComponent<OwnTrack>();
        track->playb = play;
        track->Slider = slider;
      };
      for (const char* name : {"demo1", "demo2"}) {
        // 44100 frames of one channel at 44100 Hz last one second, so a slider value and a time in
        // seconds are the same number in the test.
        auto clip = qv::Clip::create(name, 44100, 1, 44100);
        clip->setData(std::vector<float>(44100, 0.1f), 0);
        list->aclip.push_back(clip);
      }
    });
    world.frame();
  }
  qv::test::World world;
  OwnSpisokCreate* list = nullptr;
  qv::Object* anchor = nullptr;
};

TEST(DemoTracks, TheListHasARowPerTrackThatPlaysAloneAndSeeks) {
  DemoWorld w;
  w.list->Lets();
  w.world.frame();
  const auto& rows = w.list->object().children();
  ASSERT_EQ(rows.size(), 2u);
  // Anchor and grid are both 900 wide, so a cell leaves 50 over. The template makes rows 400 wide;
  // the 850 checked below shows that they are resized to the cell.
  EXPECT_EQ(w.list->object().getComponent<qv::ui::Grid>()->cellWidth(), 850);
  for (qv::Object* row : rows) {
    EXPECT_FALSE(row->findChild("BtnDelete")->activeSelf()) << "demo tracks cannot be deleted";
    EXPECT_EQ(row->findChild("Slider")->child(1)->getComponent<qv::ui::Texture>()->texture(), "slider-fill");
    EXPECT_EQ(row->getComponent<qv::ui::Widget>()->width(), 850);
  }
  EXPECT_EQ(rows[0]->findChild("pathLabel")->getComponent<qv::ui::Label>()->text(), "demo1");

  auto* first = rows[0]->getComponent<OwnTrack>();
  auto* second = rows[1]->getComponent<OwnTrack>();
  // OnPressBut is a toggle: this press starts the track, and half a second into the one-second
  // clip the slider stands near 0.5.
  first->OnPressBut();
  w.world.seconds(0.5);
  EXPECT_EQ(rows[0]->findChild("Play")->getComponent<qv::ui::Texture>()->texture(), "btn-stop");
  EXPECT_NEAR(rows[0]->findChild("Slider")->getComponent<qv::ui::Slider>()->value(), 0.5, 0.05);
  second->OnPressBut();
  w.world.frame();
  EXPECT_FALSE(rows[0]->getComponent<qv::AudioSource>()->isPlaying()) << "one demo at a time";
  EXPECT_TRUE(rows[1]->getComponent<qv::AudioSource>()->isPlaying());
  second->OnPressBut();
  w.world.frame();
  // Moving the slider to 0.25 of a one-second clip must set the time to 0.25 s without starting
  // playback, hence the check that the button still shows "btn-play".
  rows[1]->findChild("Slider")->getComponent<qv::ui::Slider>()->setValue(0.25f);
  w.world.frame();
  EXPECT_NEAR(rows[1]->getComponent<qv::AudioSource>()->time(), 0.25, 0.01) << "a stopped track seeks";
  EXPECT_EQ(rows[1]->findChild("Play")->getComponent<qv::ui::Texture>()->texture(), "btn-play");

  w.list->Lets();  // again: the old rows go
  w.world.frame();
  EXPECT_EQ(w.list->object().children().size(), 2u);
}

}  // namespace
