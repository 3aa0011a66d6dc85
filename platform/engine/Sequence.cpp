/*
 * Records what a suspended coroutine waits for, and handles its failure and its ownership. Each
 * await_suspend() replaces the wait in the promise with a kind, its limit and the current frame
 * number, which Runtime::runSequences() tests before it resumes the coroutine. The clock is
 * reached through the promise's runtime pointer, so startSequence() has to set that first.
 */
#include "platform/engine/Sequence.h"

#include <exception>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

namespace qv {

void Sequence::promise_type::unhandled_exception() {
  // No exception crosses a component: the sequence ends here and the log says why.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::exception(std::string("timed sequence stopped: ") + e.what());
  } catch (...) {
    log::exception("timed sequence stopped by an unknown exception");
  }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    // Emptied so that the moved-from object's destructor does not destroy the same coroutine
    // again.
    o.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Sequence::Handle h) const {
  SequenceWait& w = h.promise().wait;
  const Time& t = h.promise().runtime->time();
  w = {};
  w.kind = real ? SequenceWait::Kind::RealSeconds : SequenceWait::Kind::ScaledSeconds;
  w.until = (real ? t.unscaledTime : t.time) + seconds;
  w.afterFrame = t.frameCount;
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const {
  SequenceWait& w = h.promise().wait;
  w = {};
  w.kind = SequenceWait::Kind::NextFrame;
  w.afterFrame = h.promise().runtime->time().frameCount;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
  SequenceWait& w = h.promise().wait;
  w = {};
  w.kind = SequenceWait::Kind::Condition;
  w.condition = condition;
  w.afterFrame = h.promise().runtime->time().frameCount;
}

}  // namespace qv
