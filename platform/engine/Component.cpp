/*
 * Keeps a component's enabled state and its hooks in step, and passes delayed calls and sequences
 * to the runtime under this component's identity. The runtime is reached through object_, so most
 * calls here need the component to be on an object first.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv {

Runtime& Component::runtime() const { return object_->runtime(); }

const Time& Component::time() const { return object_->runtime().time(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::markInterfaceChanged() const {
  if (object_) object_->runtime().markInterfaceChanged(object_);
}

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // What the layout walks changes with it, so this is not a change of the object alone.
  if (object_) runtime().markInterfaceChanged();
  // Before creation, or under an inactive object, only the flag changes and no hook runs here.
  if (!created_ || destroyed_ || !object_->activeInHierarchy()) return;
  if (enabled && !enableNotified_) {
    // Set before the hook runs, so an onEnable that disables its own component still gets the
    // matching onDisable.
    enableNotified_ = true;
    onEnable();
    if (!started_) runtime().requestStarts();
  } else if (!enabled && enableNotified_) {
    enableNotified_ = false;
    onDisable();
  }
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn, float repeat) {
  runtime().addDelayedCall(this, name, delay, repeat, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { runtime().cancelDelayedCalls(this, &name); }

void Component::cancelInvoke() { runtime().cancelDelayedCalls(this, nullptr); }

bool Component::isInvoking(const std::string& name) const { return runtime().hasDelayedCall(this, name); }

SequenceId Component::startSequence(Sequence sequence) {
  // release() leaves the handle to this method, which must either destroy it or pass it to the
  // runtime. The id 0 means that nothing was started.
  Sequence::Handle h = sequence.release();
  if (!h) return 0;
  SequenceId id = runtime().nextSequenceId();
  if (destroyed_ || dying_ || !object_->activeInHierarchy()) {
    // Like the engines this imitates: a sequence cannot start on an inactive object.
    h.destroy();
    return 0;
  }
  runtime().startSequence(this, h, id);
  return id;
}

void Component::stopSequence(SequenceId id) { runtime().stopSequence(this, id); }

void Component::stopAllSequences() { runtime().stopSequencesOf(this); }

}  // namespace qv
