/*
 * Keeps a stack of back actions and runs the top one when Escape is held or the back button is
 * clicked. Actions, owner checks and ids sit in three parallel static lists, so the stack outlives
 * the component and carries over from scene to scene. Creating the component in `menuScene` starts
 * the stack afresh with the quit action at the bottom; without a stack, AddAction refuses and a
 * back press quits the app. Running an action does not pop it: the action itself, or whoever holds
 * its id, has to remove it.
 */
#include "app/shell/BackButton.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

std::optional<std::vector<BackButton::Action>> BackButton::onBackPressed;
bool BackButton::wasCalled = false;
BackButton* BackButton::current_ = nullptr;
std::vector<std::function<bool()>> BackButton::owners_;
std::vector<int> BackButton::ids_;
int BackButton::nextId_ = 1;
bool BackButton::quitAtBottom_ = false;

namespace {
void note(const std::string& line) {
  if (BackButton::logEvents) qv::log::debug(line);
}
}  // namespace

void BackButton::onCreate() {
  current_ = this;
  if (runtime().activeSceneIndex() == menuScene) {
    // Replaces whatever stack existed, so actions left over from earlier scenes are forgotten on a
    // return to the menu.
    onBackPressed.emplace();
    owners_.clear();
    ids_.clear();
    onBackPressed->push_back([] {
      // Looked up when it runs: the scene sets the question after this component is made.
      if (current_ && current_->askBeforeQuit) {
        current_->askBeforeQuit();
        return;
      }
      Quit();
    });
    owners_.emplace_back();
    ids_.push_back(nextId_++);
    quitAtBottom_ = true;
  }
  if (uIButtonBack) uIButtonBack->onClickCallbacks.add([this] { ExecuteBackAction(); });
  // Buttons and names pair up by index and the longer list's extras are ignored: three buttons
  // with two names wire two.
  const size_t n = std::min(uIbuttonsStartScene.size(), sceneNames.size());
  for (size_t i = 0; i < n; ++i) {
    if (!uIbuttonsStartScene[i] || sceneNames[i].empty()) continue;
    const std::string name = sceneNames[i];
    uIbuttonsStartScene[i]->onClickCallbacks.add([name] { StartScene(name); });
  }
  wasCalled = false;
}

void BackButton::onDestroy() {
  // A newer component may already have taken over `current_`; the check keeps the old one from
  // clearing it.
  if (current_ == this) current_ = nullptr;
}

void BackButton::onFrame() {
  // The held state, not the press edge: a held key runs one action every 0.5 s.
  if (runtime().input().key(qv::Key::Escape) && !wasCalled) ExecuteBackAction();
}

// Brings the owner and id lists to the length of the action stack. An entry pushed straight onto
// `onBackPressed` gets an empty owner check and a fresh id; surplus entries are cut from the end,
// so this matches only changes made at the top.
void BackButton::align() {
  if (!onBackPressed) return;
  owners_.resize(onBackPressed->size());
  while (ids_.size() < onBackPressed->size()) ids_.push_back(nextId_++);
  ids_.resize(onBackPressed->size());
}

int BackButton::AddAction(Action action) { return AddAction(std::move(action), {}); }

int BackButton::AddAction(Action action, std::function<bool()> ownerAlive) {
  if (!onBackPressed) {
    qv::log::warning("Check back button script. Exception has occurred when trying to add action to list");
    return 0;
  }
  align();
  // Ids start at 1 and resetStack() does not rewind the counter, so 0 can mean "not added" and an
  // old id does not match a later action.
  const int id = nextId_++;
  onBackPressed->push_back(std::move(action));
  owners_.push_back(std::move(ownerAlive));
  ids_.push_back(id);
  note("Added, total actions: " + std::to_string(onBackPressed->size()));
  return id;
}

bool BackButton::HasAction(int id) {
  if (!onBackPressed || id == 0) return false;
  align();
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

bool BackButton::RemoveAction(int id) {
  if (!onBackPressed) {
    qv::log::warning("Check back button script. Exception has occurred when trying to remove action from list");
    return false;
  }
  align();
  const auto it = std::find(ids_.begin(), ids_.end(), id);
  // The bottom entry (quit) is the main scene's own and is never removed.
  if (id == 0 || it == ids_.end() || (quitAtBottom_ && it == ids_.begin())) return false;
  // The same index addresses all three lists, so each must lose this element or later actions
  // would get another one's id and owner check.
  const auto at = it - ids_.begin();
  onBackPressed->erase(onBackPressed->begin() + at);
  owners_.erase(owners_.begin() + at);
  ids_.erase(it);
  note("Removed, total actions: " + std::to_string(onBackPressed->size()));
  return true;
}

void BackButton::Quit() {
  qv::log::debug("Action Quit");
  if (current_) current_->runtime().app().quit();
}

void BackButton::RemoveLastAction() {
  if (!onBackPressed || onBackPressed->empty()) {
    qv::log::warning("Check back button script. Exception has occurred when trying to remove action from list");
    return;
  }
  if (quitAtBottom_ && onBackPressed->size() == 1) {
    // A close with nothing of its own left on the stack: quitting stays where it is.
    qv::log::warning("Back button: nothing to remove above the quit action");
    return;
  }
  // Only the action is popped here; align() then trims its owner check and id.
  onBackPressed->pop_back();
  align();
  note("Removed, total actions: " + std::to_string(onBackPressed->size()));
}

void BackButton::ExecuteBackAction() {
  // Actions whose owner went away without popping them would reach into freed objects.
  while (onBackPressed && !onBackPressed->empty()) {
    align();
    const auto& alive = owners_.back();
    // An empty owner check counts as alive, so the quit action is not skipped. With quit, A and B
    // stacked and the owners of A and B gone, both are dropped and quit runs. Dead entries below a
    // live one stay until they reach the top.
    if (!alive || alive()) break;
    onBackPressed->pop_back();
    owners_.pop_back();
    ids_.pop_back();
    qv::log::warning("Back button: skipped an action whose owner is gone, total actions: " +
                     std::to_string(onBackPressed->size()));
  }
  if (!onBackPressed || onBackPressed->empty()) {
    qv::log::warning("Check back button script. Exception has occurred when trying to execute back action to list");
    runtime().app().quit();
    return;
  }
  note("Back pressed, action index = " + std::to_string(onBackPressed->size() - 1));
  // Blocks the held key in onFrame() until SetWasCalledFalse() runs 0.5 s later; clicks on
  // `uIButtonBack` do not look at it.
  wasCalled = true;
  // A copy: the action may change the stack (pop itself, load a scene).
  Action top = onBackPressed->back();
  top();
  invoke("SetWasCalledFalse", 0.5f, [this] { SetWasCalledFalse(); });
}

void BackButton::StartScene(const std::string& scene_name) {
  if (!current_) return;
  qv::Runtime& rt = current_->runtime();
  const int from = rt.activeSceneIndex();
  // Going from scene 0 to scene 2 leaves quit and "load 0" on the stack; back pops the latter
  // first, then loads 0. The pop destroys the stored action, but `from` stays valid because
  // ExecuteBackAction() runs a copy. `current_` is looked up again since the component that added
  // the action may be gone by then.
  AddAction([from] {
    RemoveLastAction();
    if (current_) current_->runtime().loadScene(from);
  });
  rt.loadScene(scene_name);
}

void BackButton::SetWasCalledFalse() { wasCalled = false; }

void BackButton::resetStack() {
  onBackPressed.reset();
  owners_.clear();
  ids_.clear();
  quitAtBottom_ = false;
  wasCalled = false;
}
