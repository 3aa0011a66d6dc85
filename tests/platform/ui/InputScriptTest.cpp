/*
 * Checks the timed input script in two stages: text is parsed into a time-ordered list of actions,
 * then those actions are played through the runtime into the scene's event handlers. The parse
 * tests need no scene and inspect only the action list or the error. The run tests share a fixture
 * that installs one script on the runtime; a test parses text into it, advances frames of 1/60 s
 * and compares what the objects logged. The frame counts matter, because they decide which actions
 * are already due at each check.
 */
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
      {"1 pointer-on Pad 0 down\n", "line 1: expected 'pointer-on <object> <fx> <fy> down|move|up'"},
      {"1 pointer-on \"\" 0 0 down\n", "line 1: pointer-on needs an object name"},
      {"1 pointer-on Pad 1.5 0 down\n", "line 1: pointer-on places the point with fx and fy from -1 to 1"},
      {"1 pointer-on Pad 0 0 hover\n", "line 1: pointer event must be down, move or up"},
      {"1 wheel Knob\n", "line 1: expected 'wheel <object> <notches>'"},
      {"1 wheel Knob up\n", "line 1: expected 'wheel <object> <notches>'"},
      {"1 wheel 3\n", "line 1: expected 'wheel <object> <notches>'"},
      {"1 drop I1\n", "line 1: expected 'drop <object> <path>'"},
      {"1 drop \"I 1\n", "line 1: expected 'drop <object> <path>'"},
  };
  for (const Case& c : cases) {
    // A fresh script for each case, so that no error text or action from the case before can
    // satisfy the checks.
    InputScript s;
    EXPECT_FALSE(s.parse(c.text)) << c.text;
    EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
    EXPECT_TRUE(s.actions().empty());
  }
}

// The input is deliberately out of time order. The tap at 2 s is written first but comes fourth in
// the list, after the actions at 0.5, 1 and 1 s.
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
  // Inside quotes a # belongs to the name; outside them it starts a comment, as on the tap line,
  // whose unquoted name also loses the blanks before the #.
  EXPECT_EQ(a[0].object, "Knob #1");
  EXPECT_EQ(a[0].xy, (Vec2{0, -200}));
  EXPECT_EQ(a[1].key, Key::Alpha1);
  EXPECT_EQ(a[2].pointer, PointerEvent::Kind::Move);  // same time as the key: file order kept
  EXPECT_EQ(a[2].xy, (Vec2{540, 960.5f}));
  EXPECT_EQ(a[3].object, "UI Root");
  // The line number is that of the source text and survives the sorting, so a later run-time error
  // can still point at the right line.
  EXPECT_EQ(a[3].line, 1);
  EXPECT_EQ(a[4].kind, InputScript::Action::Kind::Release);
}

// The path is the rest of the line, blanks included and without quotes. The object comes before
// it, so a name with a blank is quoted to mark where it ends.
TEST(InputScriptParse, ADropNamesItsObjectAndAPathWithBlanks) {
  qv::ui::InputScript script;
  ASSERT_TRUE(script.parse("2 drop I1 /home/me/My Music/a b.wav\n3 drop \"Pad A\" /tmp/x.mp3\n")) << script.error();
  const auto& a = script.actions();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].kind, qv::ui::InputScript::Action::Kind::Drop);
  EXPECT_EQ(a[0].object, "I1");
  EXPECT_EQ(a[0].path, "/home/me/My Music/a b.wav");
  EXPECT_EQ(a[1].object, "Pad A");
  EXPECT_EQ(a[1].path, "/tmp/x.mp3");
}

TEST(InputScriptParse, ReadsPointerOnPathsKeyAliasesAndAByteOrderMark) {
  InputScript s;
  // The mark's three bytes stand before the #. If they were not skipped, the first line would not
  // be recognised as a comment and the parse would fail.
  ASSERT_TRUE(s.parse("\xEF\xBB\xBF# saved by an editor that marks UTF-8\n"
                      "1 pointer-on \"XY pad\" -1 0.5 move\n"
                      "2 pointer-on bpm/plus 0 0 down\n"
                      "3 tap bpm/plus\n"))
      << s.error();
  const auto& a = s.actions();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].kind, InputScript::Action::Kind::PointerOn);
  EXPECT_EQ(a[0].object, "XY pad");
  EXPECT_EQ(a[0].xy, (Vec2{-1, 0.5f}));
  EXPECT_EQ(a[0].pointer, PointerEvent::Kind::Move);
  EXPECT_EQ(a[1].object, "bpm/plus");
  EXPECT_EQ(a[2].object, "bpm/plus");
  EXPECT_EQ(s.nextActionTime(), 1.0);

  // Every alias reads, in any case, besides the engine's own names.
  for (const auto& [alias, key] : InputScript::keyAliases()) {
    std::string lower(alias);
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& name : {std::string(alias), lower}) {
      // The same script is parsed again and again, which works because each parse replaces the
      // earlier actions; otherwise entry 0 would still hold the first alias's key.
      ASSERT_TRUE(s.parse("1 key " + name + " down\n")) << s.error();
      EXPECT_EQ(s.actions()[0].key, key) << name;
    }
  }
  EXPECT_EQ(InputScript::keyNamed("RightArrow"), Key::RightArrow);
  EXPECT_EQ(InputScript::keyNamed("F12"), Key::F12);
  EXPECT_EQ(InputScript::keyNamed("Rightish"), std::nullopt);
}

class ScriptRun : public UiFixture {
 protected:
  ScriptRun() {
    // The virtual screen is twice this size, so the button at virtual (200, 300) lies at screen
    // (100, 150). Script positions sent on unconverted would land at virtual (400, 600) and miss
    // it.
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
  // Eight frames in all, 0.133 s: enough for the tap due at 0.1 s to deliver both its press and
  // its release.
  frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"Button.press", "Button.release", "Button.click"}));
  log.clear();
  frames(22);  // to 0.5 s
  EXPECT_TRUE(rt.input().keyDown(Key::Space));
  frames(3);
  // The whole drag arrives as a single move, so there is one delta to compare rather than a sum.
  ASSERT_EQ(events->drags.size(), 1u);
  // Script deltas are virtual-screen pixels (y down); drag deltas are y up.
  EXPECT_NEAR(events->drags[0].x, 30, 1e-3);
  EXPECT_NEAR(events->drags[0].y, 40, 1e-3);
  log.clear();
  EXPECT_FALSE(script.done());
  // This brings the total to 68 frames, 1.13 s, past the last action at 1.05 s.
  frames(35);
  EXPECT_EQ(log, (std::vector<std::string>{"Button.press", "Button.release", "Button.click"}));
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(script.failed());
}

TEST_F(ScriptRun, TheWheelReachesTheTopmostObjectUnderThePointerWithoutPressingOrReleasing) {
  // A small control over the button's corner takes the wheel there; a wheel over nothing goes
  // nowhere; a wheel turned while the button is held neither releases nor drags it.
  Object* corner = place("Corner", 170, 270, 40, 40, 2);
  corner->addComponent<EventLog>(log);
  auto* events = button->getComponent<EventLog>();
  ASSERT_TRUE(script.parse("0.1 wheel Button 2\n"
                           "0.2 wheel Corner -1.5\n"
                           "0.3 pointer 900 1800 move\n"
                           "0.3 pointer 900 1800 down\n"
                           "0.3 pointer 900 1800 up\n"
                           "0.4 press Button\n"
                           "0.45 wheel Button 1\n"
                           "0.5 release Button\n"))
      << script.error();
  frames(8);
  EXPECT_EQ(log, (std::vector<std::string>{"Button.wheel"}));
  EXPECT_EQ(events->wheels, (std::vector<float>{2}));
  frames(6);
  EXPECT_EQ(corner->getComponent<EventLog>()->wheels, (std::vector<float>{-1.5f}));
  log.clear();
  frames(20);
  // The click shows that the wheel at 0.45 s left the press intact: the pointer neither travelled
  // nor let go before the release.
  EXPECT_EQ(log, (std::vector<std::string>{"Button.press", "Button.wheel", "Button.release", "Button.click"}));
  EXPECT_TRUE(events->drags.empty());

  // An action waits a while for its object (a scene still loading), then fails.
  ASSERT_TRUE(script.parse("0 wheel Nothing 1\n"));
  frames(2);
  EXPECT_FALSE(script.failed()) << "still waiting for the object";
  // The wait converted to frames at 60 per second, with two more so that the check falls after the
  // limit and not on it.
  frames(int(InputScript::kObjectWaitSeconds * 60) + 2);
  EXPECT_TRUE(script.failed());
  EXPECT_NE(script.error().find("no active object named \"Nothing\""), std::string::npos) << script.error();
}

TEST_F(ScriptRun, PointerOnHitsTheObjectsRectangleAtTheGivenPointAndPathsNameNestedObjects) {
  // A 400 x 200 pad spanning (340..740, 700..900) with two small targets in it, and two
  // controls named "plus" under two parents.
  Object* pad = place("Pad", 540, 800, 400, 200, 1, false);
  place("TopLeft", 350, 710, 20, 20, 2, true, pad)->addComponent<EventLog>(log);
  place("BottomRight", 700, 890, 20, 20, 2, true, pad)->addComponent<EventLog>(log);
  Object* bpm = place("bpm", 540, 1300, 300, 100, 1, false);
  Object* transpose = place("transpose", 540, 1500, 300, 100, 1, false);
  // Both controls log the same "plus" strings, so separate logs are what tells them apart.
  std::vector<std::string> bpmLog, transposeLog;
  place("plus", 600, 1300, 60, 60, 2, true, bpm)->addComponent<EventLog>(bpmLog);
  // This object without a widget puts a level between "transpose" and its "plus", and serves below
  // as the target that has no rectangle.
  Object* deep = rt.createObject("box", transpose);
  place("plus", 600, 1500, 60, 60, 2, true, deep)->addComponent<EventLog>(transposeLog);
  ASSERT_TRUE(script.parse("0.1 pointer-on Pad -0.95 -0.9 down\n"
                           "0.1 pointer-on Pad -0.95 -0.9 up\n"
                           "0.2 pointer-on Pad 0.8 0.9 down\n"  // (700, 890): y runs down
                           "0.2 pointer-on Pad 0.8 0.9 up\n"
                           "0.3 tap transpose/plus\n"  // at any depth below "transpose"
                           "0.4 tap \"UI Root/bpm/plus\"\n"))
      << script.error();
  frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"TopLeft.press", "TopLeft.release", "TopLeft.click"}));
  log.clear();
  frames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"BottomRight.press", "BottomRight.release", "BottomRight.click"}));
  frames(12);
  EXPECT_EQ(transposeLog, (std::vector<std::string>{"plus.press", "plus.release", "plus.click"}));
  EXPECT_EQ(bpmLog, (std::vector<std::string>{"plus.press", "plus.release", "plus.click"}));
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(script.failed()) << script.error();

  // pointer-on needs a rectangle: an object without a widget stops the script.
  ASSERT_TRUE(script.parse("0 pointer-on box 0 0 down\n"));
  // One frame is enough: the object exists, so there is nothing to wait for, unlike a name that is
  // not found.
  frames(1);
  EXPECT_TRUE(script.failed());
  EXPECT_NE(script.error().find("has no rectangle"), std::string::npos) << script.error();
}

TEST_F(ScriptRun, AnUnknownObjectStopsTheScriptOnceItsWaitIsOver) {
  std::vector<std::string> errors;
  // Before :: only namespaces and types are looked up, so this reaches the logging namespace
  // although the fixture has a member called log.
  auto id = log::addListener([&](log::Level level, const std::string& msg) {
    if (level == log::Level::Error) errors.push_back(msg);
  });
  ASSERT_TRUE(script.parse("0.1 tap Nobody\n0.2 tap Button\n"));
  frames(20 + int(InputScript::kObjectWaitSeconds * 60));
  // The listener holds a reference to the local vector, so it must be gone before the test
  // returns.
  log::removeListener(id);
  EXPECT_TRUE(script.failed());
  // A failed script also counts as done, although its second action never ran.
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(log.empty());  // nothing after the failing line ran
  // The failure is logged once, not again on every later frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 1"), std::string::npos);
  EXPECT_NE(errors[0].find("Nobody"), std::string::npos);
}

}  // namespace
}  // namespace qv::ui::test
