// One sound preset: for each of the seven groups (beat, bass, lead, pad, fx, perc, vox) its
// loop clips and the names of the pad objects that play them, plus the one-shot clips. A
// preset loaded from the manifest knows the files of its clips and decodes them only when the
// preset manager loads it, so only the presets in use (and the ones held ready next to them)
// hold audio in memory. The files are decoded either at once (load()) or by the preset
// manager's worker threads (requestLoad(), then takeLoad() with the finished job).
//
// Main thread only, except decodeFile(), which the decoding workers call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/loops/PresetDecoder.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

namespace qv {
class DecodeBudget;
class Resources;
}  // namespace qv

class Preset : public qv::Component {
 public:
  static constexpr int kGroups = 7;

  // Decoded size limits, in samples (frames times channels). One clip: 2^24, 64 MiB of floats
  // (half that for a 16-bit file, which decodes into a compact clip), about 190 s of 44.1 kHz
  // stereo: 32 bars at 70 BPM still fit, and any one-shot. One preset: 2^27 samples, about
  // three times the largest built-in preset (Lo-fi, 172 MiB as floats, 86 MiB as decoded).
  static constexpr int64_t kClipSamples = int64_t(1) << 24;
  static constexpr int64_t kPresetSamples = int64_t(1) << 27;

  std::vector<qv::ClipPtr> beat, bass, lead, pad, fx, perc, vox;
  std::vector<std::string> beatPads, bassPads, leadPads, padPads, fxPads, percPads, voxPads;
  std::vector<qv::ClipPtr> shots;
  // The keys instrument the piano plays: samples with the MIDI note each was recorded at
  // (entries in the order of `keyRoots`; empty when the preset has none).
  std::vector<qv::ClipPtr> keys;
  std::vector<int> keyRoots;
  std::string presetName;
  // The manifest's key ("A minor"); empty when it gives none.
  std::string key;
  int ind = 0;
  // The manifest's tempo in beats per minute, and its bars per loop; 0 when it gives none.
  double bpm = 0;
  int bars = 0;

  // Where the clips come from: files below the assets folder, decoded by load(). A preset
  // given clips directly leaves these empty.
  std::array<std::vector<std::string>, kGroups> clipFiles;
  std::vector<std::string> shotFiles;
  std::vector<std::string> keyFiles;
  // The folder the files are found in: a sound pack's; nullptr for the app's own assets.
  std::shared_ptr<const qv::Resources> source;

  // Group `index` (0..6) in the fixed order of the table above.
  std::vector<qv::ClipPtr>& clips(int index);
  std::vector<std::string>& pads(int index);

  // Decodes the clip files that are not loaded yet, while the caller waits. A file that
  // cannot be decoded leaves its entry empty (and logs why). Returns whether every listed
  // file gave a clip.
  bool load();
  // Hands the clip files that are not loaded yet to the decoder; returns the job's ticket,
  // the one already in flight, or 0 when there is nothing to decode.
  uint64_t requestLoad(qv::app::PresetDecoder& decoder);
  uint64_t pendingTicket() const { return ticket_; }
  // The job in flight will not come back (its decoder is gone).
  void forgetRequest() {
    ticket_ = 0;
    requested_.clear();
  }
  // Takes the clips of its finished job (logs the files that failed). Returns whether every
  // file of the job gave a clip; false also for a job that is not this preset's.
  bool takeLoad(qv::app::PresetDecoder::Job& job);
  // The resolved files of the clips it does not hold yet (reading them ahead makes a later
  // load quicker), taking no clip from the ones still alive; empty for a preset given clips
  // directly.
  std::vector<std::string> filesToDecode();
  // Nothing in flight and nothing left to decode: the preset can be switched to at once.
  bool ready();
  // The decoded audio it holds, in bytes.
  size_t decodedBytes() const;
  // One clip file, decoded on any thread within kClipSamples, its samples taken from `budget`
  // (the preset's allowance of kPresetSamples): the call the decoding workers make per file.
  [[nodiscard]] static qv::DecodeResult decodeFile(const std::string& path, qv::DecodeBudget& budget);
  // Drops the decoded clips of a file-backed preset (voices that still hold one keep it);
  // with `letGo`, moves them there instead, for the caller to have them freed elsewhere.
  void unload(std::vector<qv::ClipPtr>* letGo = nullptr);
  bool fileBacked() const;

  // Fills a preset numbered 78 or more from the asset folder "Audio/" + ind + "Preset":
  // 24 loops named "<word>_<n>" and 12 one-shots named "xx<n>". An incomplete folder removes
  // the preset's object.
  void Starter();

 private:
  // A clip entry to fill: group 0..6, kGroups for the one-shots, kKeysSlot for the keys;
  // the resolved file.
  static constexpr int kKeysSlot = kGroups + 1;
  struct Slot {
    int group;
    size_t index;
    std::string file;
  };
  std::vector<Slot> missingClips(bool& complete);
  // The preset's allowance less the clips it holds now.
  int64_t budgetLeft();
  qv::ClipPtr& slotClip(const Slot& slot);

  // The file a manifest path names, found once: finding it tries each extension in turn (a
  // dozen file system calls), which for every file of two neighbours took milliseconds of
  // the switching frame. "" when there is none (not kept: the file may come later).
  std::string resolvedFile(const qv::Resources& res, const std::string& listed);

  uint64_t ticket_ = 0;
  std::vector<Slot> requested_;
  std::unordered_map<std::string, std::string> resolved_;
  // Files that failed since the last unload: not tried again on every switch or poll.
  std::set<std::string> failed_;
};
