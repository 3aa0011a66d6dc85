/*
 * Steps a real runtime on a virtual clock and feeds it events and audio one frame at a time.
 * Interface events wait in a queue as closures; a frame moves the clock, steps the runtime, whose
 * Input stage runs that queue, and then renders the audio still owed. Key and pointer events
 * bypass the queue and go to the runtime's own input. The audio owed follows from two running
 * totals, the time elapsed and the frames rendered.
 */
#include "tests/harness/World.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/ui/InputScript.h"
#include "platform/ui/ObjectPath.h"
#include "platform/ui/UiRoot.h"
#include "tests/harness/WorldAudio.h"
#include "tests/harness/TestPaths.h"

namespace qv::test {
namespace {

}  // namespace

World::World(WorldOptions options) : options_(std::move(options)) {
  if (options_.assets.empty()) options_.assets = assetsDir();
  if (options_.dataDir.empty()) {
    temp_ = std::make_unique<TempDir>("quorvel-world");
    dataDir_ = temp_->path();
  } else {
    dataDir_ = options_.dataDir;
  }
  // Installed before the services are made, so what they log while starting is kept too. The
  // callback holds this, so the destructor must remove it.
  logListener_ = log::addListener([this](log::Level level, const std::string& message) {
    logLines_.push_back(std::string(log::levelName(level)) + ": " + message);
  });
  settings_ = std::make_unique<Settings>(Settings::fileIn(dataDir_));
  resources_ = std::make_unique<Resources>(options_.assets);
  if (options_.audio) audio_ = makeOfflineAudio(options_.sampleRate, options_.blockFrames, options_.limiter);
  runtime_ = std::make_unique<Runtime>(clock_);
  Runtime& rt = *runtime_;
  rt.app().setPersistentDataPath(dataDir_);
  rt.app().setDataPath(options_.assets);
  rt.services().set<Settings>(settings_.get());
  rt.services().set<Resources>(resources_.get());
  random_ = std::make_unique<RandomSource>(options_.seed);
  rt.services().set<RandomSource>(random_.get());
  if (audio_) bindAudioEngine(rt, *audio_);
  // Runs inside step(), after frame() has added dt to elapsed_, so the blocks rendered here
  // already belong to the current frame. The option is read each time, which lets
  // setBlocksInsideFrame() act on later frames.
  rt.addStage(Runtime::Stage::Input, [this] {
    deliverQueuedEvents();
    if (options_.blocksInsideFrame > 0) renderOwedAudio(options_.blocksInsideFrame);
  });
  // Last, so that the callback finds the services and the audio engine already bound.
  if (options_.registerScenes) options_.registerScenes(rt);
}

World::~World() {
  // Components release voices and settings in their destroy hooks: the runtime goes first.
  runtime_.reset();
  audio_.reset();
  resources_.reset();
  settings_.reset();
  // Removed after the teardown above, so lines logged by destroy hooks still reach logLines_.
  log::removeListener(logListener_);
}

void World::build(const std::function<void(Runtime&)>& builder) {
  Runtime::BuildScope scope(*runtime_);
  builder(*runtime_);
}

void World::frame() { frame(options_.frameSeconds); }

void World::frame(double dt) {
  clock_.advance(dt);
  elapsed_ += dt;
  runtime_->step();
  renderOwedAudio();
}

void World::frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

void World::seconds(double s) {
  // Rounds to the nearest frame, so a quotient just under a whole number loses none. At 60 frames
  // a second, 0.01 s gives 0.6 + 0.5 and runs one frame; 0.005 s runs none.
  int n = static_cast<int>(s / options_.frameSeconds + 0.5);
  frames(n);
}

// The condition is tested before the first frame and again after the last, so it wins over the
// limit. With 1/60 s frames a limit of 0.04 runs up to three frames, as spent passes it only at
// 0.05.
bool World::runUntil(const std::function<bool()>& done, double limit) {
  double spent = 0;
  while (!done()) {
    if (spent >= limit) return false;
    frame();
    spent += options_.frameSeconds;
  }
  return true;
}

void World::renderOwedAudio(int maxBlocks) {
  if (!audio_) return;
  // The device owes the audio of the time that passed, in whole blocks, as a real one would.
  const int block = options_.blockFrames;
  // Counted from the total time, so a partial block carries over instead of being lost. At 44100
  // Hz and 256-frame blocks, 1/60 s is about 735 frames, or 2 blocks; after 2/60 s 5 are owed, so
  // 3 more are rendered.
  int64_t owedBlocks = static_cast<int64_t>(elapsed_ * options_.sampleRate) / block;
  int64_t renderedBlocks = framesRendered_ / block;
  // A negative maxBlocks means no cap. Blocks held back here stay owed, and the uncapped call at
  // the end of frame() renders them.
  if (maxBlocks >= 0) owedBlocks = std::min(owedBlocks, renderedBlocks + maxBlocks);
  for (int64_t b = renderedBlocks; b < owedBlocks; ++b) {
    blockBuffer_.resize(static_cast<size_t>(block) * 2);
    renderOfflineAudio(*audio_, blockBuffer_.data(), block);
    audioOut_.insert(audioOut_.end(), blockBuffer_.begin(), blockBuffer_.end());
    framesRendered_ += block;
  }
}

std::vector<float> World::takeAudio() {
  std::vector<float> out;
  // The swap empties the store for the next take; framesRendered_ keeps counting, since the owed
  // blocks are worked out from it.
  out.swap(audioOut_);
  return out;
}

// --- Events ----------------------------------------------------------------------------------

namespace {

// The name is looked up when the closure runs, not when it is queued. A missing object fails the
// test without throwing, so the remaining events are still delivered.
template <class Fn>
std::function<void()> toObject(Runtime& rt, const std::string& name, Fn fn) {
  return [&rt, name, fn] {
    Object* o = ui::ObjectPath::find(rt, name);
    if (!o) {
      ADD_FAILURE() << "no active object named " << name;
      return;
    }
    // Copy the list: a handler may add components.
    std::vector<Component*> targets;
    for (const auto& c : o->components()) targets.push_back(c.get());
    for (Component* c : targets) {
      // Checked right before each call, so a component that an earlier handler disabled is passed
      // over.
      if (c->isActiveAndEnabled()) fn(*c);
    }
  };
}

}  // namespace

void World::queuePress(const std::string& name, bool pressed) {
  queuedEvents_.push_back(toObject(*runtime_, name, [pressed](Component& c) { c.onPress(pressed); }));
}

void World::press(const std::string& name) {
  queuePress(name, true);
  frame();
}

void World::release(const std::string& name) {
  queuePress(name, false);
  frame();
}

// All three closures run in order in one Input stage, and each looks the object up anew, so the
// later ones see what the press handler changed.
void World::tap(const std::string& name) {
  queuePress(name, true);
  queuePress(name, false);
  queuedEvents_.push_back(toObject(*runtime_, name, [](Component& c) { c.onClick(); }));
  frame();
}

void World::click(const std::string& name) {
  queuedEvents_.push_back(toObject(*runtime_, name, [](Component& c) { c.onClick(); }));
  frame();
}

void World::doubleClick(const std::string& name) {
  queuedEvents_.push_back(toObject(*runtime_, name, [](Component& c) { c.onDoubleClick(); }));
  frame();
}

void World::drag(const std::string& name, Vec2 delta) {
  queuedEvents_.push_back(toObject(*runtime_, name, [delta](Component& c) { c.onDrag(delta); }));
  frame();
}

void World::key(Key k, bool down) { runtime_->input().pushKey(k, down); }

Object* World::find(const std::string& nameOrPath) const { return ui::ObjectPath::find(*runtime_, nameOrPath); }

void World::pointerOn(const std::string& name, Vec2 fractions, PointerEvent::Kind kind) {
  Object* o = find(name);
  ui::UiRoot* root = ui::UiRoot::find(*runtime_);
  auto point = o ? ui::InputScript::pointOn(*runtime_, *o, fractions) : std::nullopt;
  // A missing UiRoot ends here too, with the same message, and no frame is run.
  if (!point || !root) {
    ADD_FAILURE() << "no active object with a rectangle named " << name;
    return;
  }
  runtime_->input().pushPointer({kind, root->virtualToScreen(*point)});
  frame();
}

void World::deliverQueuedEvents() {
  std::vector<std::function<void()>> events;
  // Taking the whole queue first means an event queued by a handler waits for the next frame and
  // cannot grow the vector being walked.
  events.swap(queuedEvents_);
  for (auto& e : events) e();
}

// Matches case-sensitively anywhere in a stored line, which includes the level name and ": "
// before the message.
bool World::logged(const std::string& fragment) const {
  for (const auto& l : logLines_) {
    if (l.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace qv::test
