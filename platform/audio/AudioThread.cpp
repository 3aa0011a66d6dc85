/*
 * Keeps one flag per thread; a Scope sets it and later restores the earlier value, not false.
 */
#include "platform/audio/AudioThread.h"

namespace qv::audio {
namespace {

thread_local bool onAudioThread = false;

}  // namespace

bool AudioThread::isCurrent() { return onAudioThread; }

AudioThread::Scope::Scope() : previous_(onAudioThread) { onAudioThread = true; }

AudioThread::Scope::~Scope() { onAudioThread = previous_; }

}  // namespace qv::audio
