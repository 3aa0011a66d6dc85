// The checks an imported file passes before it is decoded: whether a WAV's data chunk is
// there and holds something, found by walking the RIFF chunks (so a LIST chunk or an
// extensible format header before the data does not hide it), and never reading past the end
// of what was received. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace qv::app::ownsounds {

// The size of the data chunk of a WAV file: the "data" chunk's size field when the bytes are
// RIFF/WAVE, else the canonical header's field at bytes 40..43; -1 when fewer than 44 bytes
// came or a RIFF file has no data chunk.
int64_t wavDataBytes(std::span<const uint8_t> bytes);

// How much of a WAV's data chunk arrived: the size its header gives and the bytes of it that
// are there (fewer in a file cut short). Both -1 when wavDataBytes finds no chunk.
struct WavData {
  int64_t declared = -1;
  int64_t present = -1;
};
WavData wavData(std::span<const uint8_t> bytes);

}  // namespace qv::app::ownsounds
