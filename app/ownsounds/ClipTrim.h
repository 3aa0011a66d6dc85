// The two cuts of a microphone take: to the time that was recorded (the first n frames), and
// the removal of the exact-zero lead and tail that a looping capture buffer has where the
// microphone never wrote. Pure functions on samples; any thread.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

namespace qv::app::ownsounds {

// [start, end) of the samples worth keeping: from the first nonzero sample to the first zero
// after index 100 from which only zeros follow (zeros up to index 100 never end a take; the
// end is the length when the last sample is nonzero). {0, 0} when every sample is zero.
std::pair<size_t, size_t> nonSilentRange(std::span<const float> samples);

// Frames of a take of `seconds` in a clip of `clipFrames` frames and `clipSeconds` seconds,
// at least 2 and at most `maxFrames`.
size_t recordedFrames(double clipFrames, double clipSeconds, double seconds, size_t maxFrames);

}  // namespace qv::app::ownsounds
