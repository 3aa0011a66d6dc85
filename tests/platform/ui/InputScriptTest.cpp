#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/ui/InputScript.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

TEST(InputScriptParse, MalformedLinesAreRejectedNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;  // expected part of the message
  };
  const Case cases[] = {
      {"0.5 tap A\n1 jump A\n", "line 2: unknown action \"jump\""},
      {"# header\n\nsoon tap A\n", "line 3: \"soon\" is not a time"},
      {"-1 tap A\n", "line 1: \"-1\" is not a time"},
      {"1 tap\n", "line 1: tap needs an object name"},
      {"1 drag Knob 10\n", "line 1: expected 'drag <object> <dx> <dy>'"},
      {"1 key Nope down\n", "line 1: unknown key \"Nope\""},
      {"1 key A sideways\n", "line 1: expected 'key <key-name> down|up'"},
      {"1 pointer 10 20 hover\n", "line 1: pointer event must be down, move or up"},
      {"1 pointer ten 20 down\n", "line 1: expected 'pointer <x> <y> down|move|up'"},
      {"1\n", "line 1: expected '<seconds> <action> ...'"},
  };
  for (const Case& c : cases) {
    InputScript s;
    EXPECT_FALSE(s.parse(c.text)) << c.text;
    EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
    EXPECT_TRUE(s.actions().empty());
  }
}

TEST(InputScriptParse, ReadsEveryActionWithNamesCommentsAndTimeOrder) {
  InputScript s;
  ASSERT_TRUE(
      s.parse("2 tap UI Root   # a name with a blank\n"
              "0.5 drag \"Knob #1\" 0 -200\n"
              "1 key alpha1 down\n"
              "1 pointer 540 960.5 move\n"
              "\t3 release Pad\n"));
  const auto& a = s.actions();
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].kind, InputScript::Action::Kind::Drag);
  EXPECT_EQ(a[0].object, "Knob #1");
  EXPECT_EQ(a[0].xy, (Vec2{0, -200}));
  EXPECT_EQ(a[1].key, Key::Alpha1);
  EXPECT_EQ(a[2].pointer, PointerEvent::Kind::Move);  // same time as the key: file order kept
  EXPECT_EQ(a[2].xy, (Vec2{540, 960.5f}));
  EXPECT_EQ(a[3].object, "UI Root");
  EXPECT_EQ(a[3].line, 1);
  EXPECT_EQ(a[4].kind, InputScript::Action::Kind::Release);
}

class ScriptRun : public UiFixture {
 protected:
  ScriptRun() {
    rt.input().setScreenSize(540, 960);  // half size: positions go through the mapping
    button = place("Button", 200, 300, 100, 100, 1);
    button->addComponent<EventLog>(log);
    script.install(rt);
  }
  std::vector<std::string> log;
  Object* button;
  InputScript script;
};

TEST_F(ScriptRun, TapsDragsKeysAndPointersArriveWhenDue) {
  ASSERT_TRUE(
      script.parse("0.1 tap Button\n0.5 drag Button 30 -40\n0.5 key Space down\n1 pointer 200 300 down\n"
                   "1.05 pointer 200 300 up\n"));
  auto* events = button->getComponent<EventLog>();
  frames(5);  // to 0.083 s
  EXPECT_TRUE(log.empty());
  frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"Button.press", "Button.release", "Button.click"}));
  log.clear();
  frames(22);  // to 0.5 s
  EXPECT_TRUE(rt.input().keyDown(Key::Space));
  frames(3);
  ASSERT_EQ(events->drags.size(), 1u);
  // Script deltas are virtual-screen pixels (y down); drag deltas are y up.
  EXPECT_NEAR(events->drags[0].x, 30, 1e-3);
  EXPECT_NEAR(events->drags[0].y, 40, 1e-3);
  log.clear();
  EXPECT_FALSE(script.done());
  frames(35);
  EXPECT_EQ(log, (std::vector<std::string>{"Button.press", "Button.release", "Button.click"}));
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(script.failed());
}

TEST_F(ScriptRun, AnUnknownObjectStopsTheScriptWhenItsLineComesDue) {
  std::vector<std::string> errors;
  auto id = log::addListener([&](log::Level level, const std::string& msg) {
    if (level == log::Level::Error) errors.push_back(msg);
  });
  ASSERT_TRUE(script.parse("0.1 tap Nobody\n0.2 tap Button\n"));
  frames(20);
  log::removeListener(id);
  EXPECT_TRUE(script.failed());
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(log.empty());  // nothing after the failing line ran
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 1"), std::string::npos);
  EXPECT_NE(errors[0].find("Nobody"), std::string::npos);
}

}  // namespace
}  // namespace qv::ui::test
