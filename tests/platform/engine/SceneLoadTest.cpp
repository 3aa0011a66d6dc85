/*
 * Follows a scene change from the request in a sequence to the new scene's first hooks. The loader
 * marks itself to survive and asks for the second scene after half a second, and the journal shows
 * the old object destroyed before the new one is created.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Recorder.h"

namespace qv::test {
namespace {

TEST(SceneLoad, KeepsMarkedObjectsAndBuildsTheNewSceneAtTheEndOfTheFrame) {
  Journal j;
  Stepper s;
  class Loader : public Component {
   public:
    void onStart() override {
      object().dontDestroyOnLoad();
      startSequence(go());
    }
    Sequence go() {
      co_await waitForSeconds(0.5);
      runtime().loadScene("second");
    }
  };
  s.rt.registerScene("first", 0, [&](Runtime& rt) {
    rt.createObject("loader")->addComponent<Loader>();
    Object* gone = rt.createObject("gone");
    gone->addComponent<Recorder>(j, "gone");
  });
  s.rt.registerScene(
      "second", 1, [&](Runtime& rt) { rt.createObject("second-root")->addComponent<Recorder>(j, "second"); });
  s.rt.loadSceneNow("first");
  EXPECT_EQ(s.rt.activeSceneIndex(), 0);
  // Runs 27 frames, short of the half second; the next call adds 6, reaching 0.55 seconds and
  // passing the load.
  s.seconds(0.45);
  EXPECT_EQ(s.rt.activeSceneName(), "first");
  s.seconds(0.1);
  EXPECT_EQ(s.rt.activeSceneName(), "second");
  EXPECT_EQ(s.rt.activeSceneIndex(), 1);
  EXPECT_NE(s.rt.find("loader"), nullptr);
  EXPECT_EQ(s.rt.find("gone"), nullptr);
  EXPECT_EQ(j.count("gone.destroy"), 1);
  EXPECT_LT(j.indexOf("gone.destroy"), j.indexOf("second.create"));
  EXPECT_LT(j.indexOf("second.enable"), j.indexOf("second.start"));
  // Unregistered names and indexes are refused with false.
  EXPECT_FALSE(s.rt.loadScene("missing"));
  EXPECT_FALSE(s.rt.loadScene(7));
}

}  // namespace
}  // namespace qv::test
