// The MIDI row of the settings area without MIDI: it says so, and learn mode still switches
// from its button (a script reaches it by name), with its banner over the footer.
#include <gtest/gtest.h>

#include "app/midi/MidiController.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

TEST(MidiRow, WithoutMidiTheRowSaysSoAndTheLearnButtonSwitchesLearnMode) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World world(o);
  ASSERT_TRUE(world.loadScene("ios"));
  world.tap("SettingsButton");
  ASSERT_NE(world.find("MidiRow"), nullptr);
  auto status = [&] { return world.find("MidiRow/MidiStatus")->getComponent<qv::ui::Label>()->text(); };
  world.frame();
  EXPECT_EQ(status(), "MIDI IS OFF");
  auto* controller = world.find("Midi")->getComponent<midimap::MidiController>();
  // The port lists are there, empty but for nothing to list.
  for (const char* list : {"MidiInList", "MidiOutList"}) {
    ASSERT_NE(world.find(list), nullptr) << list;
    EXPECT_NE(world.find(list)->getComponent<qv::ui::PopupList>(), nullptr) << list;
  }
  // Learn on folds the settings area away so every control can be touched; the banner over
  // the footer says so until a tap on it ends learn.
  world.press("MidiLearn");
  EXPECT_TRUE(controller->learning());
  world.frame();
  EXPECT_EQ(world.find("SettingsPanel"), nullptr);
  ASSERT_NE(world.find("MidiLearnBanner"), nullptr);
  EXPECT_NE(world.find("MidiLearnBanner/text")->getComponent<qv::ui::Label>()->text().find("MIDI IS OFF"),
            std::string::npos)
      << "no prompt to move a control that cannot come";
  world.tap("MidiLearnBanner");
  EXPECT_FALSE(controller->learning());
  world.frame();
  EXPECT_EQ(world.find("MidiLearnBanner"), nullptr);
}

}  // namespace
