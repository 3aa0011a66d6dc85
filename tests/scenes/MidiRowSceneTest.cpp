// The MIDI row of the settings area without MIDI: it says so, and learn mode still switches
// from its button (a script reaches it by name).
#include <gtest/gtest.h>

#include "app/midi/MidiController.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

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
  world.tap("MidiLearn");
  EXPECT_TRUE(controller->learning());
  world.frame();
  EXPECT_EQ(status(), "MIDI IS OFF") << "no prompt to move a control that cannot come";
  world.tap("MidiLearn");
  EXPECT_FALSE(controller->learning());
  // The port lists are there, empty but for nothing to list.
  for (const char* list : {"MidiInList", "MidiOutList"}) {
    ASSERT_NE(world.find(list), nullptr) << list;
    EXPECT_NE(world.find(list)->getComponent<qv::ui::PopupList>(), nullptr) << list;
  }
}

}  // namespace
