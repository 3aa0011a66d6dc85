/*
 * Mixes mono or stereo sources into a pair of channels, folds tails back into a loop, and scales
 * or measures the result. frames() looks at left alone, so both channels must keep the same
 * length; resize changes them together.
 */
#include "tools/soundgen/dsp/StereoBuffer.h"

#include <algorithm>

namespace qv::soundgen {

// The pan range maps to a quarter circle: -1 gives gains of about 1.414 and 0, and 0 gives 1 and
// 1.
PanGains panGains(float pan) {
  const double p = std::clamp(static_cast<double>(pan), -1.0, 1.0);
  const double theta = (p + 1.0) * kPi / 4.0;
  // sqrt(2) keeps a centred sound at unity, which keeps levels predictable while mixing.
  return {static_cast<float>(std::cos(theta) * std::sqrt(2.0)),
          static_cast<float>(std::sin(theta) * std::sqrt(2.0))};
}

// Growing appends silence and keeps the existing audio; shrinking cuts the end.
void StereoBuffer::resize(int64_t frames) {
  left.resize(static_cast<size_t>(frames), 0.0f);
  right.resize(static_cast<size_t>(frames), 0.0f);
}

void StereoBuffer::clear() {
  std::fill(left.begin(), left.end(), 0.0f);
  std::fill(right.begin(), right.end(), 0.0f);
}

void StereoBuffer::mix(const StereoBuffer& src, int64_t at, float gain, bool wrap) {
  const int64_t n = frames();
  // An empty target would make the wrapped index divide by zero.
  if (n == 0) {
    return;
  }
  for (int64_t i = 0; i < src.frames(); ++i) {
    int64_t j = at + i;
    if (wrap) {
      // The remainder keeps the sign of j, so negative positions need n added: with n = 10, j = -3
      // becomes 7.
      j %= n;
      if (j < 0) {
        j += n;
      }
    } else if (j < 0 || j >= n) {
      continue;
    }
    left[static_cast<size_t>(j)] += gain * src.left[static_cast<size_t>(i)];
    right[static_cast<size_t>(j)] += gain * src.right[static_cast<size_t>(i)];
  }
}

void StereoBuffer::mixMono(const Mono& src, int64_t at, float gain, float pan, bool wrap) {
  const int64_t n = frames();
  if (n == 0) {
    return;
  }
  const PanGains g = panGains(pan);
  const float gl = gain * g.left;
  const float gr = gain * g.right;
  for (size_t i = 0; i < src.size(); ++i) {
    int64_t j = at + static_cast<int64_t>(i);
    if (wrap) {
      j %= n;
      if (j < 0) {
        j += n;
      }
    } else if (j < 0 || j >= n) {
      continue;
    }
    left[static_cast<size_t>(j)] += gl * src[i];
    right[static_cast<size_t>(j)] += gr * src[i];
  }
}

void StereoBuffer::foldInto(int64_t loopFrames) {
  if (loopFrames <= 0) {
    return;
  }
  const int64_t n = frames();
  if (n < loopFrames) {
    resize(loopFrames);
    return;
  }
  // A tail may be longer than one loop (long reverbs on short loops), so fold repeatedly.
  for (int64_t i = loopFrames; i < n; ++i) {
    // With 10 frames and a loop of 4, frames 4 and 8 land on 0, and 5 and 9 on 1. Writes stay
    // below loopFrames and reads start there, so no folded frame is read again.
    const size_t j = static_cast<size_t>(i % loopFrames);
    left[j] += left[static_cast<size_t>(i)];
    right[j] += right[static_cast<size_t>(i)];
  }
  resize(loopFrames);
  left.shrink_to_fit();
  right.shrink_to_fit();
}

void StereoBuffer::scale(float gain) {
  for (float& v : left) {
    v *= gain;
  }
  for (float& v : right) {
    v *= gain;
  }
}

// Covers both channels by absolute value; an empty buffer gives 0.
float StereoBuffer::peak() const {
  float p = 0.0f;
  for (float v : left) {
    p = std::max(p, std::fabs(v));
  }
  for (float v : right) {
    p = std::max(p, std::fabs(v));
  }
  return p;
}

}  // namespace qv::soundgen
