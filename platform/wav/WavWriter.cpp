#include "platform/wav/WavWriter.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <system_error>

namespace qv::wav {
namespace {
// Samples converted at a time: 16 KiB of 16-bit output per write call.
constexpr size_t kChunkSamples = 8192;

int headerBytes(WavWriter::Container container) {
  return container == WavWriter::Container::Wav ? kWavHeaderBytes : kRf64HeaderBytes;
}
}  // namespace

WavWriter::~WavWriter() {
  // An owner that wanted to know called finish(); a failure here has been logged by the stream.
  if (isOpen()) static_cast<void>(finish());
}

bool WavWriter::create(const std::filesystem::path& path, const Format& format, Existing existing) {
  assert(format.sampleRate > 0);
  if (isOpen()) {
    error_ = "cannot create " + path.string() + ": " + path_.string() + " is still being written";
    return false;
  }
  path_ = path;
  format_ = format;
  dataBytes_ = 0;
  sinceRefresh_ = 0;
  full_ = false;
  failed_ = false;
  error_.clear();
  // RF64 counts in 64 bits; the signed file offsets of the system are the real ceiling there.
  const uint64_t containerMax =
      format.container == Container::Wav
          ? kMaxDataBytes
          : static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - kRf64HeaderBytes;
  maxDataBytes_ = format.maxDataBytes == 0 ? containerMax : std::min(format.maxDataBytes, containerMax);
  maxDataBytes_ = maxDataBytes_ / kBytesPerFrame * kBytesPerFrame;
  const bool made = existing == Existing::Refuse ? file_.createNew(path) : file_.createOrReplace(path);
  if (!made) {
    error_ = file_.error();
    return false;
  }
  bytes_.assign(kChunkSamples * 2, 0);
  if (!refreshHeader()) {
    static_cast<void>(file_.close());
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
  }
  return true;
}

bool WavWriter::write(const float* interleaved, size_t count) {
  assert(count % kWavChannels == 0 && "whole frames only");
  if (!isOpen() || failed_ || full_) return false;
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kChunkSamples);
    uint64_t bytes = n * 2;
    const bool cut = dataBytes_ + bytes > maxDataBytes_;
    if (cut) bytes = maxDataBytes_ - dataBytes_;
    convertToPcm16(interleaved + done, bytes / 2, bytes_.data(), format_.scale);
    if (bytes > 0 && !file_.write(bytes_.data(), bytes)) return fail("a write to " + path_.string() + " failed");
    dataBytes_ += bytes;
    sinceRefresh_ += bytes;
    if (cut) {
      // What fit is on disk; the header says so at once, since the owner may stop here.
      full_ = true;
      refreshHeader();
      return false;
    }
    // About once a second of audio the header catches up, so a crash loses at most that.
    if (sinceRefresh_ >= static_cast<uint64_t>(format_.sampleRate) * kBytesPerFrame) {
      sinceRefresh_ = 0;
      if (!refreshHeader()) return false;
    }
    done += n;
  }
  return true;
}

bool WavWriter::finish() {
  if (!isOpen()) return false;
  // After a failed write the file's length may not match any header we could write; the
  // owner repairs it from the length (repairWavFile) or reports it.
  bool ok = !failed_ && refreshHeader();
  if (!file_.sync()) ok = fail("the disk did not confirm " + path_.string() + " was saved");
  if (!file_.close()) ok = fail("closing " + path_.string() + " failed");
  return ok;
}

bool WavWriter::refreshHeader() {
  bool wrote = false;
  if (file_.seek(0)) {
    if (format_.container == Container::Wav) {
      const auto header = wavHeader(format_.sampleRate, static_cast<uint32_t>(dataBytes_));
      wrote = file_.write(header.data(), header.size());
    } else {
      const auto header = rf64Header(format_.sampleRate, dataBytes_);
      wrote = file_.write(header.data(), header.size());
    }
  }
  if (!wrote || !file_.seek(static_cast<int64_t>(headerBytes(format_.container) + dataBytes_)))
    return fail("the header of " + path_.string() + " could not be written");
  return true;
}

bool WavWriter::fail(const std::string& fallback) {
  failed_ = true;
  if (error_.empty()) error_ = file_.error().empty() ? fallback : file_.error();
  return false;
}

}  // namespace qv::wav
