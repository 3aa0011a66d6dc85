// The app's sound file format: 16-bit stereo PCM, as WAV with the canonical 44-byte header or,
// past what WAV's 32-bit sizes can count, as RF64 (WAV's 64-bit form); the conversion of the
// mix's float samples to it; and the repair of a WAV file whose writer died before it could
// write the final sizes. Any thread (pure functions and file work).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qv::wav {

inline constexpr int kWavHeaderBytes = 44;
// RIFF/WAVE, a ds64 chunk with the 64-bit sizes, an extensible fmt chunk, and the data chunk's
// own header: the layout the common RF64 readers expect.
inline constexpr int kRf64HeaderBytes = 104;
inline constexpr int kWavChannels = 2;
inline constexpr int kBytesPerFrame = 4;  // two 16-bit samples
// The largest data chunk whose RIFF size (data + 36) still fits 32 bits, in whole frames.
inline constexpr uint64_t kMaxDataBytes = (0xFFFFFFFFull - 36) / kBytesPerFrame * kBytesPerFrame;

// How a float sample becomes a 16-bit one.
enum class SampleScale {
  // Clamped to -0.95..0.95, times 32767, truncated toward zero. The headroom keeps a
  // recording's peaks where the app's own playback of it never clips.
  Headroom,
  // Full scale, clipped at ±1: the sample times 2^31 rounded to the nearest integer (ties to
  // even), of which the upper 16 bits are kept. This is the form a headless render has always
  // had, bit for bit, so renders stay comparable with the ones made before.
  FullScale,
};

// The header for `dataBytes` bytes of samples at `sampleRate`.
std::array<uint8_t, kWavHeaderBytes> wavHeader(int sampleRate, uint32_t dataBytes);
std::array<uint8_t, kRf64HeaderBytes> rf64Header(int sampleRate, uint64_t dataBytes);

// One sample as written. NaN is written as silence in both scales.
int16_t toPcm16(float sample, SampleScale scale = SampleScale::Headroom);

// Converts `count` samples into 2 * count little-endian bytes at `out`.
void convertToPcm16(const float* samples, size_t count, uint8_t* out, SampleScale scale = SampleScale::Headroom);

// What a header says, when it is one of ours (RIFF/WAVE, PCM, 2 channels, 16 bits).
struct WavInfo {
  int sampleRate = 0;
  uint32_t dataBytes = 0;
};
[[nodiscard]] bool readWavHeader(const std::filesystem::path& path, WavInfo& info);

// Rewrites both sizes of the header of `path` from the file's length, cutting a trailing
// partial frame. A file whose header is not ours gets a fresh one at `fallbackRate`. Returns
// the data bytes, or -1 with `error` set when the file cannot be read or written.
[[nodiscard]] int64_t repairWavFile(const std::filesystem::path& path, int fallbackRate, std::string& error);

}  // namespace qv::wav
