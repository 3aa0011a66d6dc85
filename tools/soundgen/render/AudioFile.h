#pragma once
// AudioFile: writes clips as 16-bit FLAC through libsndfile (lossless, small, and read by the
// app's decoder). Samples are rounded here rather than by libsndfile so the bytes do not
// depend on its float conversion. Worker threads; one file per call.

#include "tools/soundgen/dsp/StereoBuffer.h"

#include <string>

namespace qv::soundgen {

// Returns false and fills `error` when the file cannot be written.
bool writeFlac(const std::string& path, const StereoBuffer& buf, std::string& error);

}  // namespace qv::soundgen
