#include "platform/audio/AudioDecoder.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/audio/DecodeBudget.h"
#include "platform/files/Files.h"

namespace qv {
namespace {

struct MemoryFile {
  std::span<const std::byte> bytes;
  sf_count_t pos = 0;
};

sf_count_t memLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = f->pos;
  if (whence == SEEK_END) base = sf_count_t(f->bytes.size());
  f->pos = std::clamp<sf_count_t>(base + offset, 0, sf_count_t(f->bytes.size()));
  return f->pos;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(f->bytes.size()) - f->pos, 0, count);
  std::memcpy(out, f->bytes.data() + f->pos, size_t(n));
  f->pos += n;
  return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

uint32_t le32(const std::byte* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// libsndfile quietly shortens a WAV whose data chunk runs past the end of the file. The app
// treats that as a damaged file, so look for it ourselves: walk the RIFF chunks to "data" and
// compare its declared size with the file's size. `head` is the start of the file (the chunks
// before "data" are small; a "data" chunk not within it is not judged).
bool wavIsTruncated(std::span<const std::byte> head, uint64_t fileSize) {
  const auto& b = head;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t size = le32(b.data() + at + 4);
    if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // 0 and 0xFFFFFFFF are placeholders some streaming writers leave in the header.
      if (size == 0 || size == 0xffffffffu) return false;
      return uint64_t(at) + 8 + size > fileSize;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

// Formats other than MPEG state their exact length in the header (libsndfile reads it from
// the FLAC stream info, the WAV data chunk, the last Ogg page).
bool exactLength(const SF_INFO& info) {
  return (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG && info.frames >= 0 && info.frames < SF_COUNT_MAX;
}

bool supported(const SF_INFO& info) {
  return info.channels >= 1 && info.channels <= 8 && info.samplerate >= 1000 && info.samplerate <= 384000;
}

std::string unsupported(const SF_INFO& info) {
  return std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
         " Hz is not supported";
}

// "190.2 s (64 MiB decoded)": how a length reads in a refusal.
std::string describe(int64_t frames, int channels, int rate) {
  const double seconds = double(frames) / double(rate);
  const double mib = double(frames) * channels * sizeof(float) / (1024.0 * 1024.0);
  char text[96];
  std::snprintf(text, sizeof text, "%.1f s (%.0f MiB decoded)", seconds, mib);
  return text;
}

sf_count_t readFrames(SNDFILE* snd, float* out, sf_count_t frames) { return sf_readf_float(snd, out, frames); }
// libsndfile hands 16-bit samples over as they are stored (for FLAC, straight from libFLAC's
// output), with no float step.
sf_count_t readFrames(SNDFILE* snd, int16_t* out, sf_count_t frames) { return sf_readf_short(snd, out, frames); }

// Reads up to `frames` frames into `out`; returns how many came.
template <class T>
int64_t readInto(SNDFILE* snd, T* out, int64_t frames, int channels) {
  constexpr int64_t kChunk = 65536;
  int64_t done = 0;
  while (done < frames) {
    const sf_count_t got = readFrames(snd, out + done * channels, std::min(frames - done, kChunk));
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// The clip's samples in the type it stores them in.
float* storage(Clip& c, float*) { return c.samples(); }
int16_t* storage(Clip& c, int16_t*) { return c.compactSamples(); }

const char* typeName(AudioFileType type) {
  switch (type) {
    case AudioFileType::Wav:
      return "WAV";
    case AudioFileType::Mpeg:
      return "MPEG";
    case AudioFileType::Unknown:
      break;
  }
  return "audio";
}

}  // namespace

AudioFileType AudioDecoder::typeFromPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return AudioFileType::Unknown;
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "mp3") return AudioFileType::Mpeg;
  if (ext == "wav") return AudioFileType::Wav;
  return AudioFileType::Unknown;
}

DecodeResult AudioDecoder::decode(std::span<const std::byte> bytes, AudioFileType type, std::string name,
                                  bool streamed, const DecodeLimits& limits) {
  DecodeResult result;
  const std::string what = typeName(type);
  if (bytes.empty()) {
    result.error = "No " + what + " data: the input is empty";
    return result;
  }
  MemoryFile file{bytes, 0};
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* snd = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!snd) {
    result.error = "Cannot decode " + what + " data: " + sf_strerror(nullptr);
    return result;
  }
  int64_t taken = 0;  // samples taken from the budget
  auto fail = [&](std::string why) {
    if (snd) sf_close(snd);
    if (limits.budget) limits.budget->give(taken);
    result.clip.reset();
    result.error = "Cannot decode " + what + " data: " + why;
    return result;
  };
  if (!supported(info)) return fail(unsupported(info));
  const int channels = info.channels;
  const int rate = info.samplerate;
  const int64_t maxFrames = std::max<int64_t>(limits.maxSamples, 0) / channels;
  const bool exact = exactLength(info);
  // The header's length is checked before a sample is read: a few hundred kilobytes of FLAC
  // silence can claim an hour of audio.
  if (exact && info.frames > maxFrames)
    return fail("its header gives " + describe(info.frames, channels, rate) + ", longer than the limit of " +
                describe(maxFrames, channels, rate));
  // The clip is made at its final size and decoded into. An MP3's estimate gets an eighth and
  // a second of room. A header that claims more frames than any codec could pack into the
  // file's bytes (32768 samples a byte is far beyond FLAC's or Vorbis's silence) is damaged,
  // and only what the bytes could hold is allocated up front.
  const int64_t plausible = int64_t(bytes.size()) * 32768 / channels + rate;
  auto estimate = [&] {
    const int64_t guess = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;
    return std::min<int64_t>(maxFrames, guess + guess / 8 + rate);
  };
  int64_t capacity = std::min(plausible, exact ? info.frames : estimate());
  auto reserve = [&](int64_t frames) {
    if (!limits.budget || limits.budget->take(frames * channels)) {
      taken += frames * channels;
      return true;
    }
    return false;
  };
  auto overBudget = [&](int64_t frames) {
    return "its " + describe(frames, channels, rate) + " do not fit in what is left of the budget (" +
           describe(limits.budget->left() / channels, channels, rate) + " of " +
           describe(limits.budget->total() / channels, channels, rate) + ")";
  };
  if (!reserve(capacity)) return fail(overBudget(capacity));
  const bool compact = limits.compact && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
  auto makeClip = [&](std::string clipName, int64_t frames) {
    return compact ? Clip::createCompact(std::move(clipName), frames, channels, rate, streamed)
                   : Clip::create(std::move(clipName), frames, channels, rate, streamed);
  };
  result.clip = makeClip(std::move(name), capacity);
  if (!result.clip) return fail("cannot make a clip of " + std::to_string(capacity) + " frames");
  int64_t decoded = 0;
  auto readAll = [&](auto* kind) -> std::optional<DecodeResult> {
    using T = std::remove_pointer_t<decltype(kind)>;
    decoded = readInto(snd, storage(*result.clip, kind), capacity, channels);
    // More after a full clip: an estimate that was short, or a header that undercounts (a
    // FLAC stream written without its length). Growing copies the samples once per doubling.
    while (decoded == capacity) {
      T next[8];
      if (readFrames(snd, next, 1) <= 0) break;
      if (capacity >= maxFrames)
        return fail("it decodes to more than the limit of " + describe(maxFrames, channels, rate));
      const int64_t grown = std::min(maxFrames, std::max<int64_t>(capacity * 2, rate));
      if (!reserve(grown - capacity)) return fail(overBudget(grown));
      ClipPtr bigger = makeClip(result.clip->name(), grown);
      if (!bigger) return fail("cannot make a clip of " + std::to_string(grown) + " frames");
      T* to = storage(*bigger, kind);
      std::copy_n(storage(*result.clip, kind), size_t(capacity * channels), to);
      std::copy_n(next, size_t(channels), to + capacity * channels);
      result.clip = std::move(bigger);
      decoded += 1 + readInto(snd, to + (capacity + 1) * channels, grown - capacity - 1, channels);
      capacity = grown;
    }
    return std::nullopt;
  };
  if (auto failed = compact ? readAll(static_cast<int16_t*>(nullptr)) : readAll(static_cast<float*>(nullptr)))
    return *failed;
  const int decodeError = sf_error(snd);
  sf_close(snd);
  snd = nullptr;
  if (decoded == 0 && capacity > 0 && decodeError != SF_ERR_NO_ERROR) return fail(sf_error_number(decodeError));
  if (decoded < capacity) {
    result.clip->shorten(decoded);
    if (limits.budget) limits.budget->give((capacity - decoded) * channels);
  }
  if (wavIsTruncated(bytes, bytes.size())) {
    result.error = "Truncated WAV data: the file ends before its data chunk does (" + std::to_string(decoded) +
                   " frames decoded)";
  } else if (exact && decoded < info.frames) {
    result.error = "Truncated or damaged " + what + " data: decoding stopped after " + std::to_string(decoded) +
                   " of the " + std::to_string(info.frames) + " frames its header gives";
  }
  return result;
}

DecodeResult AudioDecoder::decodeFile(const std::string& path, AudioFileType type, bool streamed,
                                      const DecodeLimits& limits) {
  if (type == AudioFileType::Unknown) type = typeFromPath(path);
  // A pipe or a device under a clip's name is refused before it is opened: it could block
  // the reader for good, or never end.
  std::string why;
  const int fd = files::openRegularFile(path, &why);
  if (fd < 0) return DecodeResult{nullptr, "Cannot open " + path + why.substr(std::string("cannot read ").size() + path.size())};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return DecodeResult{nullptr, "Cannot open " + path};
  }
  const auto size = uintmax_t(st.st_size);
  // No format stores a sample in more than 8 bytes (64-bit float WAV): a file larger than that
  // allows is refused before it is read into memory.
  const uintmax_t largest = uintmax_t(std::max<int64_t>(limits.maxSamples, 0)) * 8 + (1u << 20);
  if (size > largest) {
    ::close(fd);
    return DecodeResult{nullptr, "Cannot decode " + path + ": the file is " + std::to_string(size >> 20) +
                                     " MiB, more than any clip within the limit of " +
                                     std::to_string(limits.maxSamples) + " samples"};
  }
  std::vector<char> data(static_cast<size_t>(size));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  data.resize(got);
  return decode(std::as_bytes(std::span<const char>(data)), type, path, streamed, limits);
}

AudioProbe AudioDecoder::probeFile(const std::string& path) {
  AudioProbe probe;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    probe.error = "no such file";
    return probe;
  }
  std::string why;
  const int fd = files::openRegularFile(path, &why);
  if (fd < 0) {
    probe.error = why.substr(std::string("cannot read ").size() + path.size() + 2);
    return probe;
  }
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* snd = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (!snd) {
    probe.error = std::string("cannot decode it: ") + sf_strerror(nullptr);
    return probe;
  }
  probe.frames = info.frames;
  probe.channels = info.channels;
  probe.rate = info.samplerate;
  probe.exactLength = exactLength(info);
  if (!supported(info)) {
    probe.error = unsupported(info);
  } else if (probe.exactLength && info.frames > 0) {
    // A file cut short still has its full length in the header; asking for the last frames
    // finds out, as decoding would, without reading what comes before them.
    const int64_t tail = std::min<int64_t>(info.frames, 4096);
    std::vector<float> last(size_t(tail * info.channels));
    const bool reached = sf_seek(snd, info.frames - tail, SEEK_SET) >= 0 &&
                         readInto(snd, last.data(), tail, info.channels) == tail;
    if (!reached)
      probe.error = "cut short or damaged: its last frames (of the " + std::to_string(info.frames) +
                    " its header gives) cannot be decoded";
  }
  sf_close(snd);
  if (probe.ok()) {
    std::vector<char> head(65536);
    size_t got = 0;
    if (const int headFd = files::openRegularFile(path); headFd >= 0) {
      for (ssize_t n; got < head.size() && (n = ::read(headFd, head.data() + got, head.size() - got)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        got += size_t(n);
      }
      ::close(headFd);
    }
    head.resize(got);
    if (wavIsTruncated(std::as_bytes(std::span<const char>(head)), size))
      probe.error = "cut short: the file ends before its data chunk does";
  }
  return probe;
}

}  // namespace qv
