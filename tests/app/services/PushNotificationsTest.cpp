// The notification wrapper: the interval and texts it hands to the platform's layer, the
// language's text resource, a missing resource, and reading back the last notification.
#include <gtest/gtest.h>

#include <fstream>

#include "app/services/PushNotificationsIOS.h"
#include "app/services/PushNotificationsWrapper.h"
#include "platform/bridge/Bridge.h"
#include "platform/engine/Runtime.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace qv {
namespace {

// Takes the place of the system's notification display and keeps each notification as "title:
// body". It always reports success, so tests see exactly what the bridge decided to show and when.
class RecordingPresenter final : public NotificationPresenter {
 public:
  bool show(const std::string& title, const std::string& body, std::string&) override {
    shown.push_back(title + ": " + body);
    return true;
  }
  std::vector<std::string> shown;
};

class PushNotificationsTest : public ::testing::Test {
 protected:
  // The order matters here. The cached text is static and may be left from an earlier test, so it
  // is reset first; the text files are written before the world that uses their folder is made;
  // and the bridge is registered as a service before make() adds a wrapper that hands its texts
  // over to it.
  PushNotificationsTest() {
    PushNotificationsWrapper::resetCache();
    std::ofstream(assets.path() / "notification.txt") << "Make a mix\n\nRecord it\r\n";
    std::ofstream(assets.path() / "notificationRU.txt") << "Собери микс\nЗапиши его";
    world = std::make_unique<test::World>(test::WorldOptions{.assets = assets.path(), .audio = false});
    // The bridge reads its clock through this function, so a test moves notification time by
    // changing now, independently of the world's frame time.
    bridge = std::make_unique<Bridge>(world->dataDir(), [this] { return now; });
    auto recorder = std::make_unique<RecordingPresenter>();
    // The bridge takes ownership of the presenter, so only a plain pointer is kept, good for as
    // long as the bridge lives.
    presenter = recorder.get();
    bridge->setNotificationPresenter(std::move(recorder));
    world->runtime().services().set<Bridge>(bridge.get());
  }
  // Static text would otherwise leak into whichever test runs next in the same process.
  ~PushNotificationsTest() override { PushNotificationsWrapper::resetCache(); }

  // The language is set before the component exists, and the test flag inside the build callback,
  // so both are in place by the time the wrapper picks its text and interval.
  PushNotificationsWrapper* make(const std::string& language, bool testMode) {
    world->runtime().app().setSystemLanguage(language);
    PushNotificationsWrapper* w = nullptr;
    world->build([&](Runtime& rt) {
      w = rt.createObject("Services")->addComponent<PushNotificationsWrapper>();
      w->test = testMode;
    });
    return w;
  }

  test::TempDir assets{"quorvel-notes"};
  std::unique_ptr<test::World> world;
  std::unique_ptr<Bridge> bridge;
  RecordingPresenter* presenter = nullptr;
  std::int64_t now = 1'000'000;
};

TEST_F(PushNotificationsTest, TheIntervalAndTheLinesOfTheTextAreHandedOverOnce) {
  struct Case {
    const char* language;
    bool test;
    int interval;
    std::vector<std::string> lines;
  };
  // The test flag picks the interval, 180 instead of 43200 seconds. The English text ends in a
  // newline and so yields a last empty line, while the Russian one does not. Romanian starts with
  // "Ro" and not "Ru", so it falls back to the default text.
  const std::vector<Case> cases = {
      {"English", false, 43200, {"Make a mix", "", "Record it\r", ""}},
      {"Russian", true, 180, {"Собери микс", "Запиши его"}},
      {"Romanian", false, 43200, {"Make a mix", "", "Record it\r", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    PushNotificationsWrapper* w = make(c.language, c.test);
    ASSERT_NE(w->android_notification, nullptr);
    EXPECT_EQ(w->android_notification->interval(), c.interval);
    EXPECT_EQ(w->android_notification->handedOver(), c.lines);
    EXPECT_EQ(bridge->notifications().interval(), c.interval);
    EXPECT_EQ(bridge->notifications().texts(), c.lines) << "blank lines and CR characters stay";
    // The world is shared by all cases, so each wrapper is removed before the next one is made.
    w->object().destroy();
    world->frame();
  }
}

TEST_F(PushNotificationsTest, AMissingTextResourceHandsOverNothingWithOneWarning) {
  std::filesystem::remove(assets.path() / "notificationRU.txt");
  world->clearLog();
  PushNotificationsWrapper* w = make("Russian", false);
  EXPECT_TRUE(w->android_notification->handedOver().empty());
  EXPECT_FALSE(bridge->notifications().scheduled());
  int warnings = 0;
  // rfind with position 0 matches only at the start of the line, and each match adds 1 to the
  // count.
  for (const std::string& line : world->logLines()) warnings += line.rfind("warning:", 0) == 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(world->logged("notificationRU is missing"));

  // The other component must also cope with the missing resource and end up with an empty list.
  world->build([&](Runtime& rt) { rt.createObject("Apple")->addComponent<PushNotificationsIOS>(); });
  world->frame();
  EXPECT_TRUE(world->find("Apple")->getComponent<PushNotificationsIOS>()->list.empty());
}

TEST_F(PushNotificationsTest, ADueNotificationIsShownAndItsTextReadBackInThePollWindow) {
  PushNotificationsWrapper* w = make("English", true);
  world->frame();
  EXPECT_EQ(PushNotificationsWrapper::lastPushNoteText(world->runtime()), "") << "nothing sent yet";
  // One second past the 180-second test interval, so the first notification is due. The world
  // still has to run some frames before the bridge can act on it.
  now += 181;
  world->seconds(1.5);
  ASSERT_EQ(presenter->shown, (std::vector<std::string>{"Quorvel: Make a mix"}));
  EXPECT_EQ(w->helpToInit, "Make a mix") << "read in the first second of the 100 s window";
  // The bridge clock is now 361 seconds past its start, beyond two intervals, so a second
  // notification follows.
  now += 180;  // shown outside the window; the cached text stays
  world->seconds(1.5);
  EXPECT_EQ(presenter->shown.size(), 2u);
  // Emptied so that the text found below can only come from a new read. Stepping the world past
  // 100 seconds brings it into the next poll window.
  w->helpToInit.clear();
  while (world->runtime().time().time < 100.2) world->frame(0.25);
  EXPECT_EQ(w->helpToInit, "Make a mix");

  PushNotificationsIOS* ios = nullptr;
  world->build([&](Runtime& rt) { ios = rt.createObject("Apple")->addComponent<PushNotificationsIOS>(); });
  world->frame();
  // This component has to end up with the same lines as the wrapper, blank ones and the CR
  // included.
  EXPECT_EQ(ios->list, (std::vector<std::string>{"Make a mix", "", "Record it\r", ""}));
}

// Upper and lower case make no difference, and a language without a text of its own gets the
// default resource.
TEST(PushNotificationTexts, TheResourceFollowsTheFirstTwoLettersOfTheLanguage) {
  EXPECT_EQ(PushNotificationAndroid::resourceName("Russian"), "notificationRU");
  EXPECT_EQ(PushNotificationAndroid::resourceName("russian"), "notificationRU");
  EXPECT_EQ(PushNotificationAndroid::resourceName("Romanian"), "notification");
  EXPECT_EQ(PushNotificationAndroid::resourceName(""), "notification");
  EXPECT_EQ(PushNotificationAndroid::splitLines(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace qv
