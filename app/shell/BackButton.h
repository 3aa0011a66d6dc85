// The back key (Escape on the desktop) and an optional on-screen back button undo whatever was
// opened last: whatever opens something pushes an action onto one app-wide stack and pops it
// when it closes; back runs the top action. The main scene (build index 1) owns the bottom of
// the stack, an action that quits the app. Scene buttons go to another scene and push an
// action that comes back.
//
// The stack is class-wide and survives scene loads; the component sits in every scene that
// needs the back key. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv::ui {
class Button;
}

class BackButton : public qv::Component {
 public:
  using Action = std::function<void()>;

  static constexpr int menuScene = 1;
  static constexpr bool logEvents = true;

  qv::ui::Button* uIButtonBack = nullptr;
  std::vector<qv::ui::Button*> uIbuttonsStartScene;
  std::vector<std::string> sceneNames;

  // The stack (last = top); empty optional until the main scene's BackButton is created.
  static std::optional<std::vector<Action>> onBackPressed;
  // A back action ran less than 0.5 s ago.
  static bool wasCalled;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  static void AddAction(Action action);
  // An action that only runs while `ownerAlive()` is true: one whose owner is gone is
  // skipped and dropped when back comes to it.
  static void AddAction(Action action, std::function<bool()> ownerAlive);
  // Pops the top action; never the main scene's bottom one (quit), and warns when there is
  // nothing to pop.
  static void RemoveLastAction();
  // Runs the top action without popping it.
  void ExecuteBackAction();
  // Pushes an action that returns to the current scene, and loads `scene_name`.
  static void StartScene(const std::string& scene_name);
  void SetWasCalledFalse();

  // Forgets the stack as if no main scene had started (a fresh runtime in tests).
  static void resetStack();

 private:
  // The newest live BackButton: its runtime quits the app and loads scenes for the stack's
  // actions, which outlive the component that pushed them.
  static BackButton* current_;
  // Beside each entry of onBackPressed: whether its owner lives (empty: always).
  static std::vector<std::function<bool()>> owners_;
  // The bottom entry is the main scene's quit.
  static bool quitAtBottom_;
};
