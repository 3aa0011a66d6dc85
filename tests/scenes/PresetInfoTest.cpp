// The preset bar's tempo and key line: the tempo played and the sounding offset, as numbers and
// as the line follows the tempo stepper on the main screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "scenes/ios/IosScene.h"
#include "scenes/ios/PresetInfo.h"
#include "tests/harness/World.h"

namespace {

using qv::scenes::PresetInfo;

TEST(PresetInfo, TheLineNamesTheTempoPlayedTheKeyAndTheOffsetThatSounds) {
  struct Case {
    double bpm;
    const char* key;
    double rate, semitones;
    const char* want;
  };
  const Case cases[] = {
      {124, "A minor", 1.0, 0.0, "124 BPM  \xC2\xB7  A minor"},
      {124, "A minor", 1.1, 1.9, "136.4 BPM  \xC2\xB7  A minor +1.9 st"},
      {172, "D minor", 0.75, -4.98, "129 BPM  \xC2\xB7  D minor -5.0 st"},
      {124, "F major", 1.0, 0.04, "124 BPM  \xC2\xB7  F major"},  // under a tenth: no offset
      {0, "A minor", 1.0, 2.0, "A minor +2.0 st"},                // a preset with no tempo
      {90, "", 1.0, 2.0, "90 BPM"},                               // a preset with no key
  };
  for (const Case& c : cases) EXPECT_EQ(PresetInfo::line(c.bpm, c.key, c.rate, c.semitones), c.want) << c.want;

  // Varispeed moves the pitch with the rate, transpose multiplies it.
  EXPECT_DOUBLE_EQ(PresetInfo::semitones(100, 100), 0.0);
  EXPECT_NEAR(PresetInfo::semitones(100, 112.246f), 2.0, 1e-3);
  EXPECT_NEAR(PresetInfo::semitones(112.246f, 100), 2.0, 1e-3);
  EXPECT_NEAR(PresetInfo::semitones(89.09f, 112.246f), 0.0, 1e-3);
}

TEST(PresetInfo, TheLineFollowsTheTempoStepper) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  w.settings().setInt("Help", 1);
  ASSERT_TRUE(w.loadScene("ios"));
  w.frames(3);
  auto* line = w.find("PresetInfo")->getComponent<qv::ui::Label>();
  const std::string before = line->text();
  EXPECT_NE(before.find(" BPM"), std::string::npos) << before;
  EXPECT_EQ(before.find(" st"), std::string::npos) << before;
  for (int i = 0; i < 4; ++i) w.tap("bpm/plus");  // + 2 %
  w.frames(2);
  const std::string after = line->text();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("+0.3 st"), std::string::npos) << after;  // 12 log2(1.02) = 0.34
}

}  // namespace
