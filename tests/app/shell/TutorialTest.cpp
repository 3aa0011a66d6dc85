// The guided tour on a small fixture: an overlay, nine stage widgets, nine dots, the tour
// button's two-state image and a scrolled panel.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/common/Texturer.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Object.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "tests/harness/World.h"

namespace {

// Builds a whole tour scene and runs its first frame in the constructor, so each test begins with
// the start decision already made. `seen` stores the finished mark first, and `person` says
// whether a first start may show the tour.
struct TourWorld {
  explicit TourWorld(bool seen = false, bool person = true) {
    // This flag is static and the tour reads it at start, so it has to be set before the frame at
    // the end of this constructor. The same holds for the stored key on the next line.
    tutorialDJ::showOnFirstStart = person;
    if (seen) world.settings().setInt("mainTutor", 1);
    world.build([&](qv::Runtime& rt) {
      qv::Object* overlay = rt.createObject("Tutorial");
      overlay->addComponent<qv::ui::Sprite>("tour dim");
      tour = overlay->addComponent<tutorialDJ>();
      // Pointers to the tour's stage members in the order the tour shows them. The loop below
      // fills them in turn, so an index into stages is also the step number: Loops is 0 and Load
      // is 8.
      qv::Object** slots[] = {&tour->Loops,     &tour->Skins,    &tour->FX,      &tour->Trigger, &tour->UpTools,
                              &tour->DownTools, &tour->RecTrack, &tour->RecLoop, &tour->Load};
      for (size_t i = 0; i < 9; ++i) {
        stages[i] = rt.createObject("Stage" + std::to_string(i), overlay);
        // Stages start transparent because shownStage() takes alpha above 0 as visible.
        stages[i]->addComponent<qv::ui::Widget>()->setAlpha(0);
        *slots[i] = stages[i];
      }
      // The dots are created in order under this object, and litDot() counts the children in that
      // order, so the index of a dot is its step number.
      tour->DotLine = rt.createObject("Dots", overlay);
      for (int i = 0; i < 9; ++i)
        rt.createObject("Dot" + std::to_string(i), tour->DotLine)->addComponent<qv::ui::Sprite>("OvalGray 90@3x");
      tour->TutLock = rt.createObject("TourButton");
      lock = tour->TutLock->addComponent<Texturer>("off", "on", false);
      tour->TutLock->addComponent<qv::ui::Sprite>("off");
      tour->ScrollPanel = rt.createObject("Scroll");
      // The height 40 is the start height that the Skins step brings the panel back to. It must be
      // in place before the first frame.
      tour->ScrollPanel->transform().localPosition = {0, 40, 0};
      tour->lblAndroid = rt.createObject("Hint", overlay)->addComponent<qv::ui::Label>("tap");
      tour->lbl = rt.createObject("Hint2", overlay)->addComponent<qv::ui::Label>("tap");
    });
    world.frame();
  }
  float overlayAlpha() const { return tour->object().getComponent<qv::ui::Sprite>()->alpha(); }
  // Index of the one visible stage, -1 for none, -2 for more than one.
  int shownStage() const {
    // The first visible stage gives its index and a second turns the result into -2, where it
    // stays. Stages 3 and 5 visible together give 3, then -2.
    int shown = -1;
    for (size_t i = 0; i < stages.size(); ++i)
      if (stages[i]->getComponent<qv::ui::Widget>()->alpha() > 0) shown = shown == -1 ? int(i) : -2;
    return shown;
  }
  // Uses the same codes as shownStage(), but a dot counts as lit when its sprite name is
  // kCurrentDot.
  int litDot() const {
    int lit = -1, index = 0;
    for (qv::Object* dot : tour->DotLine->children()) {
      if (dot->getComponent<qv::ui::Sprite>()->spriteName() == tutorialDJ::kCurrentDot) lit = lit == -1 ? index : -2;
      ++index;
    }
    return lit;
  }
  // The flag outlives this world, so it is put back to false. Otherwise a later test that builds a
  // tour would start with it on.
  ~TourWorld() { tutorialDJ::showOnFirstStart = false; }
  // Asks hasKey first, so a default returned for a missing key cannot pass as a stored mark.
  bool stored() { return world.settings().hasKey("mainTutor") && world.settings().getInt("mainTutor") == 1; }

  // The world owns the objects. The pointers below only refer into it and are valid as long as it
  // lives.
  qv::test::World world;
  tutorialDJ* tour = nullptr;
  Texturer* lock = nullptr;
  std::array<qv::Object*, 9> stages{};
};

// The finished mark is absent while the tour runs and is stored only once the last stage is
// passed. Up to then the visible stage, the lit dot and phaseMainTutor all equal the number of
// presses.
TEST(Tutorial, NinePressesWalkTheStagesMoveTheDotsAndHideTheTour) {
  TourWorld t;
  EXPECT_EQ(t.overlayAlpha(), 1);
  EXPECT_EQ(t.shownStage(), 0) << "Loops first";
  EXPECT_FALSE(t.world.settings().hasKey("mainTutor"));
  EXPECT_FALSE(t.tour->lbl->object().activeSelf());
  EXPECT_EQ(t.tour->lblAndroid->spacingX(), 4);

  // Stage slots in the fixture: Loops 0, Skins 1, FX 2, Trigger 3, UpTools 4, DownTools 5,
  // RecTrack 6, RecLoop 7, Load 8; the tour shows them in this order.
  for (int press = 1; press <= 8; ++press) {
    t.world.press("Tutorial");
    t.world.release("Tutorial");  // a release moves nothing
    EXPECT_EQ(t.shownStage(), press) << press;
    EXPECT_EQ(t.litDot(), press) << press;
    EXPECT_EQ(t.tour->phaseMainTutor, press);
  }
  // Load was the last stage, so the ninth press hides the overlay and every stage, puts the lit
  // dot back to the first and stores the mark.
  t.world.press("Tutorial");
  EXPECT_EQ(t.shownStage(), -1);
  EXPECT_EQ(t.overlayAlpha(), 0);
  EXPECT_EQ(t.litDot(), 0);
  EXPECT_TRUE(t.stored());

  // Hidden, the overlay takes no press: the tour does not come back or move on.
  t.world.press("Tutorial");
  // The ninth press left the phase at 9. Finding 9 again shows that the tenth press was not
  // counted.
  EXPECT_EQ(t.tour->phaseMainTutor, 9);
  EXPECT_EQ(t.overlayAlpha(), 0);
  EXPECT_EQ(t.shownStage(), -1);
}

TEST(Tutorial, AStartAfterTheTourWasSeenOrAScriptedStartShowsNothing) {
  TourWorld seen(true);
  EXPECT_EQ(seen.overlayAlpha(), 0);
  EXPECT_EQ(seen.shownStage(), -1);
  // A start without the tour leaves the phase at 7, the same value the eighth stage has in a
  // running tour. The phase alone therefore does not tell whether the tour is showing.
  EXPECT_EQ(seen.tour->phaseMainTutor, 7);
  EXPECT_FALSE(seen.lock->fi);

  // Here the tour is hidden because of the flag, not because of a stored mark, and nothing is
  // stored either.
  TourWorld scripted(false, false);
  EXPECT_EQ(scripted.overlayAlpha(), 0);
  EXPECT_EQ(scripted.shownStage(), -1);
  EXPECT_FALSE(scripted.world.settings().hasKey("mainTutor")) << "a person's first start still shows it";
}

TEST(Tutorial, RestartClosesTheViewsAndShowsLoopsOrHidesWhenTheButtonIsOn) {
  // A lambda without captures can still count in a static. It is set to 0 again below because a
  // static keeps its value when the test is repeated in one process.
  static int closed = 0;
  closed = 0;
  tutorialDJ::closeViews = [](qv::Runtime&) { ++closed; };
  // The finished mark is stored, so the tour starts hidden. RestartTutor must show it all the same
  // and leave the mark in place.
  TourWorld t(true);
  t.tour->RestartTutor();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(t.tour->phaseMainTutor, 0);
  EXPECT_EQ(t.overlayAlpha(), 1);
  EXPECT_EQ(t.shownStage(), 0);
  EXPECT_FALSE(t.lock->fi) << "the hide inside the restart turns the image off again";
  EXPECT_TRUE(t.stored());
  t.world.press("Tutorial");
  EXPECT_EQ(t.shownStage(), 1) << "the restarted tour goes on from Skins";

  // The Skins step put the scrolled panel back to its start height, keeping its x.
  t.tour->ScrollPanel->transform().localPosition = {15, 300, 0};
  // The panel was moved to x 15, y 300. After the restart and the press to Skins it is at x 15, y
  // 40: only the height is put back.
  t.tour->RestartTutor();
  t.world.press("Tutorial");
  EXPECT_EQ(t.tour->ScrollPanel->transform().localPosition.x, 15);
  EXPECT_EQ(t.tour->ScrollPanel->transform().localPosition.y, 40);

  // With the button's image on, RestartTutor takes its other path and hides the tour. The views
  // are closed there too, which is why the count reaches 3 after three restarts.
  t.lock->On();
  t.tour->RestartTutor();
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(t.overlayAlpha(), 0);
  EXPECT_EQ(t.shownStage(), -1);
  EXPECT_FALSE(t.lock->fi);
  // The hook is static and would otherwise stay set for later tests.
  tutorialDJ::closeViews = nullptr;
}

TEST(Tutorial, AStageWhoseControlIsMissingWarnsOnce) {
  // The fixture has no RecButton_Rec, so stage 1 points at a control that cannot be found. Stage 2
  // names the existing Dots object and must not warn.
  TourWorld t;
  t.tour->targets[1] = {t.stages[1], "RecButton_Rec"};
  t.tour->targets[2] = {t.stages[2], "Dots"};
  // Each round restarts and walks to stage 2, so the missing control is met twice and must still
  // be reported a single time.
  for (int round = 0; round < 2; ++round) {
    t.tour->RestartTutor();
    t.world.press("Tutorial");
    t.world.press("Tutorial");
  }
  int warnings = 0;
  for (const std::string& line : t.world.logLines()) warnings += line.find("RecButton_Rec") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(t.world.logged("\"Dots\""));
  EXPECT_EQ(t.shownStage(), 2) << "the stage shows all the same";
}

}  // namespace
