// The recordings' file format: 16-bit stereo PCM WAV with the canonical 44-byte header, the
// conversion of the mix's float samples to it, and the repair of a file whose writer died
// before it could write the final sizes. Any thread (pure functions and file work).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qv::recording {

inline constexpr int kWavHeaderBytes = 44;
inline constexpr int kWavChannels = 2;
inline constexpr int kBytesPerFrame = 4;  // two 16-bit samples
// The largest data chunk whose RIFF size (data + 36) still fits 32 bits, in whole frames.
inline constexpr uint64_t kMaxDataBytes = (0xFFFFFFFFull - 36) / kBytesPerFrame * kBytesPerFrame;

// The header for `dataBytes` bytes of samples at `sampleRate`.
std::array<uint8_t, kWavHeaderBytes> wavHeader(int sampleRate, uint32_t dataBytes);

// One sample as written: clamped to -0.95..0.95, times 32767, truncated toward zero. The
// headroom keeps the file's peaks where the app's own playback of it never clips.
int16_t toPcm16(float sample);

// Converts `count` samples into 2 * count little-endian bytes at `out`.
void convertToPcm16(const float* samples, size_t count, uint8_t* out);

// What a header says, when it is one of ours (RIFF/WAVE, PCM, 2 channels, 16 bits).
struct WavInfo {
  int sampleRate = 0;
  uint32_t dataBytes = 0;
};
bool readWavHeader(const std::filesystem::path& path, WavInfo& info);

// Rewrites both sizes of the header of `path` from the file's length, cutting a trailing
// partial frame. A file whose header is not ours gets a fresh one at `fallbackRate`. Returns
// the data bytes, or -1 with `error` set when the file cannot be read or written.
int64_t repairWavFile(const std::filesystem::path& path, int fallbackRate, std::string& error);

}  // namespace qv::recording
