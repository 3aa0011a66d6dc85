// The runtime's scheduler: timed sequences (coroutines resumed when their wait is over) and
// delayed calls registered under a name.
#include <algorithm>
#include <limits>

#include "platform/engine/Runtime.h"

namespace qv {

// --- Timed sequences -------------------------------------------------------------------------

void Runtime::startSequence(Component* owner, Sequence::Handle handle, SequenceId id) {
  // Set before the first resume, since the body runs inside that call and an awaitable is given
  // only the handle.
  handle.promise().runtime = this;
  sequences_.push_back({owner, id, handle});
  handle.resume();
  // Looked up again by id, as the body may have started other sequences and moved the vector's
  // elements.
  for (RunningSequence& s : sequences_) {
    if (s.id == id && handle.done()) s.owner = nullptr;  // finished without waiting
  }
}

void Runtime::stopSequence(Component* owner, SequenceId id) {
  for (RunningSequence& s : sequences_) {
    // Stopping only clears the owner. The coroutine frame is freed later in runDeferred(), because
    // a sequence may stop itself and a running coroutine must not be destroyed.
    if (s.owner == owner && s.id == id) s.owner = nullptr;
  }
}

void Runtime::stopSequencesOf(const Component* owner) {
  for (RunningSequence& s : sequences_) {
    if (s.owner == owner) s.owner = nullptr;
  }
}

void Runtime::runSequences() {
  // Index loop: a resumed sequence may start others (they wait for the next frame's check).
  size_t count = sequences_.size();
  for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
    if (!sequences_[i].owner) continue;
    // The handle is copied because a resume can grow sequences_. The wait lives in the coroutine
    // frame, so the reference to it survives that.
    Sequence::Handle h = sequences_[i].handle;
    SequenceWait& w = h.promise().wait;
    // Like a frame wait, no wait ends in the frame it began in (a zero-second wait included).
    if (w.kind != SequenceWait::Kind::None && time_.frameCount <= w.afterFrame) continue;
    bool ready = false;
    switch (w.kind) {
      case SequenceWait::Kind::None:
        ready = true;
        break;
      case SequenceWait::Kind::ScaledSeconds:
        // The small tolerance absorbs rounding in summed frame times: with until 0.5, a time of
        // 0.4999999999 counts as reached.
        ready = time_.time + 1e-9 >= w.until;
        break;
      case SequenceWait::Kind::RealSeconds:
        ready = time_.unscaledTime + 1e-9 >= w.until;
        break;
      case SequenceWait::Kind::NextFrame:
        ready = time_.frameCount > w.afterFrame;
        break;
      case SequenceWait::Kind::Condition:
        ready = !w.condition || w.condition();
        break;
    }
    if (!ready) continue;
    // Cleared before the resume, since the next co_await stores its wait in this same promise and
    // a later reset would wipe it.
    w = {};
    h.resume();
    if (h.done()) sequences_[i].owner = nullptr;
  }
}

// --- Idle frames -----------------------------------------------------------------------------

double Runtime::secondsUntilDue() const {
  // Zero means a frame is needed at once; infinity means nothing has a due time.
  if (frameRequestedAt_ == time_.frameCount) return 0;
  double scaledDue = std::numeric_limits<double>::infinity();
  double realDue = frameAtAskedIn_ == time_.frameCount ? frameAt_ : std::numeric_limits<double>::infinity();
  for (const DelayedCall& d : delayed_) scaledDue = std::min(scaledDue, d.due);
  for (const RunningSequence& s : sequences_) {
    if (!s.owner) continue;
    const SequenceWait& w = s.handle.promise().wait;
    switch (w.kind) {
      case SequenceWait::Kind::None:
      case SequenceWait::Kind::NextFrame:
        return 0;
      case SequenceWait::Kind::ScaledSeconds:
        scaledDue = std::min(scaledDue, w.until);
        break;
      case SequenceWait::Kind::RealSeconds:
        realDue = std::min(realDue, w.until);
        break;
      // A condition has no due time, so it does not shorten the wait.
      case SequenceWait::Kind::Condition:
        break;
    }
  }
  // Scaled time moves timeScale times as fast as real time (and not at all at 0).
  double wait = std::max(0.0, realDue - time_.unscaledTime);
  // With scaledDue 3, time 2 and timeScale 0.5, the wait is 2 real seconds. At timeScale 0 scaled
  // waits are left out, which also avoids the division.
  if (scaledDue < std::numeric_limits<double>::infinity() && time_.timeScale > 0)
    wait = std::min(wait, std::max(0.0, (scaledDue - time_.time) / time_.timeScale));
  return wait;
}

// --- Delayed calls ---------------------------------------------------------------------------

void Runtime::addDelayedCall(Component* owner, const std::string& name, float delay, float repeat,
                             std::function<void()> fn) {
  if (!owner || owner->destroyed_ || owner->dying_ || !owner->object_->activeInHierarchy()) return;
  // A negative delay counts as zero. The order number is unique, so it identifies the entry and
  // breaks ties between equal due times.
  delayed_.push_back(
      {owner, name, time_.time + std::max(0.f, delay), repeat, std::move(fn), delayedOrder_++});
}

void Runtime::cancelDelayedCalls(const Component* owner, const std::string* name) {
  // A null name cancels all of the owner's calls.
  std::erase_if(delayed_,
                [&](const DelayedCall& d) { return d.owner == owner && (!name || d.name == *name); });
}

bool Runtime::hasDelayedCall(const Component* owner, const std::string& name) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const DelayedCall& d) { return d.owner == owner && d.name == name; });
}

void Runtime::runDelayedCalls() {
  // A snapshot of what is due now: calls added while it runs wait for the next pass, and a
  // repeating call runs at most once per pass.
  std::vector<std::pair<double, uint64_t>> due;
  for (const DelayedCall& d : delayed_) {
    if (d.due <= time_.time + 1e-9) due.emplace_back(d.due, d.order);
  }
  std::sort(due.begin(), due.end());
  for (auto [when, order] : due) {
    // Searched by order number each time, because a call may add or cancel entries and so
    // invalidate iterators.
    auto find = [&, order = order] {
      return std::find_if(delayed_.begin(), delayed_.end(),
                          [order](const DelayedCall& d) { return d.order == order; });
    };
    auto it = find();
    if (it == delayed_.end()) continue;  // cancelled by an earlier call
    // Copied so that the function outlives its entry, which is erased below or may be cancelled by
    // the call itself.
    std::function<void()> fn = it->fn;
    if (it->repeat <= 0) delayed_.erase(it);
    fn();
    it = find();
    // Only a repeating call is still found here. It advances from its due time, not from now, so
    // lateness does not add up: due 1.0 with repeat 0.5, run at 1.02, is next due at 1.5.
    if (it != delayed_.end()) it->due += it->repeat;
  }
}

}  // namespace qv
