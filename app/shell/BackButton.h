// The back key (Escape on the desktop) and an optional on-screen back button undo whatever was
// opened last: whatever opens something pushes an action onto one app-wide stack and removes
// that entry (by the id AddAction gave it, wherever it sits) when it closes; back runs the top
// action. The main scene (build index 1) owns the bottom of the stack, an action that quits the
// app, or asks first when the scene has set `askBeforeQuit`. Scene buttons go to another scene
// and push an action that comes back.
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
  // Run by the bottom action instead of quitting at once (the main scene's "Quit?" dialog,
  // whose confirm button calls Quit()). Empty: back on the main screen quits.
  std::function<void()> askBeforeQuit;

  // The stack (last = top); empty optional until the main scene's BackButton is created.
  static std::optional<std::vector<Action>> onBackPressed;
  // A back action ran less than 0.5 s ago.
  static bool wasCalled;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  // Pushes `action` and returns the entry's id (0 when there is no stack to push on).
  static int AddAction(Action action);
  // An action that only runs while `ownerAlive()` is true: one whose owner is gone is
  // skipped and dropped when back comes to it.
  static int AddAction(Action action, std::function<bool()> ownerAlive);
  // Removes the entry `id` wherever it sits, so that a panel closed under another one takes
  // its own action away and not the other's. An id no longer on the stack (its entry was
  // dropped, or the stack was reset by a new main scene) is ignored. False when nothing went.
  static bool RemoveAction(int id);
  // Whether the entry `id` is on the stack.
  static bool HasAction(int id);
  // Pops the top action; never the main scene's bottom one (quit), and warns when there is
  // nothing to pop.
  static void RemoveLastAction();
  // Logs "Action Quit" and quits the app.
  static void Quit();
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
  // Beside each entry of onBackPressed: whether its owner lives (empty: always), and its id.
  static std::vector<std::function<bool()>> owners_;
  static std::vector<int> ids_;
  static int nextId_;
  // Keeps owners_ and ids_ as long as the stack (entries pushed straight onto onBackPressed).
  static void align();
  // The bottom entry is the main scene's quit.
  static bool quitAtBottom_;
};
