#include "app/loops/Preset.h"

#include <cassert>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>
#include <optional>
#include <thread>
#include <unordered_map>

#include "app/loops/StartupDecode.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/DecodeBudget.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

using qv::app::PresetDecoder;
using qv::app::StartupDecode;

namespace {

void releaseUnreferenced(const qv::Runtime& rt) {
  if (auto* engine = rt.service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
}

// Clips still alive somewhere (on a voice, or in a preset loaded again) are shared instead of
// decoded twice; the cache holds no clip alive by itself.
std::unordered_map<std::string, std::weak_ptr<qv::Clip>>& decodedClips() {
  static std::unordered_map<std::string, std::weak_ptr<qv::Clip>> cache;
  return cache;
}

// What a decoded file becomes on the main thread: named after its file without the
// extension (which pad captions and the folder preset's numbering read) and shared through
// the cache. A file that gave no clip is logged. The presets own their clips (they are not
// left to the engine's registry), so the preset manager can have them freed off the main
// thread when it lets a preset go.
qv::ClipPtr adoptDecoded(const std::filesystem::path& file, qv::DecodeResult& r) {
  if (!r.clip) {
    qv::log::error("cannot load clip " + file.string() + ": " + r.error);
    return nullptr;
  }
  if (!r.error.empty()) qv::log::warning(file.string() + ": " + r.error);
  r.clip->setName(file.stem().string());
  decodedClips()[file.string()] = r.clip;
  return r.clip;
}

// Decodes files below the assets folder, in the order given (nullptr for a file that cannot
// be decoded, logged), on a few threads at once while the caller waits, within `budget`. The
// cache and the log stay on the calling (main) thread. `startedBy`: the runtime whose start
// may have decoded them ahead.
std::vector<qv::ClipPtr> decodeAssets(const std::vector<std::filesystem::path>& files, qv::DecodeBudget& budget,
                                      const qv::Runtime* startedBy = nullptr) {
  auto& cache = decodedClips();
  std::vector<qv::ClipPtr> out(files.size());
  std::vector<size_t> missing;
  for (size_t i = 0; i < files.size(); ++i) {
    auto it = cache.find(files[i].string());
    if (it != cache.end()) out[i] = it->second.lock();
    // A clip shared from the cache still counts against the preset that uses it.
    if (out[i]) static_cast<void>(budget.take(std::min(out[i]->sampleCount(), budget.left())));  // fits: at most what is left
    if (!out[i]) missing.push_back(i);
  }

  std::vector<qv::DecodeResult> results(missing.size());
  // A preset's load may find its files decoded while the start scene waited (the run's first
  // preset): only what that did not cover is decoded here.
  std::vector<std::string> paths;
  for (size_t i : missing) paths.push_back(files[i].string());
  std::vector<std::optional<qv::DecodeResult>> early(paths.size());
  if (startedBy) early = StartupDecode::take(*startedBy, paths);
  std::vector<size_t> todo;
  for (size_t k = 0; k < missing.size(); ++k) {
    if (!early[k]) {
      todo.push_back(k);
      continue;
    }
    results[k] = std::move(*early[k]);
    if (results[k].clip) static_cast<void>(budget.take(std::min(results[k].clip->sampleCount(), budget.left())));
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t j = next++; j < todo.size(); j = next++) {
      const size_t k = todo[j];
      results[k] = Preset::decodeFile(paths[k], budget);
    }
  };
  size_t threads = std::min<size_t>({todo.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();

  for (size_t k = 0; k < missing.size(); ++k) out[missing[k]] = adoptDecoded(files[missing[k]], results[k]);
  return out;
}

}  // namespace

qv::DecodeResult Preset::decodeFile(const std::string& path, qv::DecodeBudget& budget) {
  qv::DecodeLimits limits;
  limits.maxSamples = kClipSamples;
  limits.budget = &budget;
  limits.compact = true;  // the library's 16-bit files stay 16-bit: half the memory
  return qv::AudioDecoder::decodeFile(path, qv::AudioFileType::Unknown, false, limits);
}

int64_t Preset::budgetLeft() {
  int64_t held = 0;
  auto charge = [&](const std::vector<qv::ClipPtr>& list) {
    for (const qv::ClipPtr& c : list)
      if (c) held += c->sampleCount();
  };
  for (int g = 0; g < kGroups; ++g) charge(clips(g));
  charge(shots);
  charge(keys);
  return std::max<int64_t>(kPresetSamples - held, 0);
}

std::vector<qv::ClipPtr>& Preset::clips(int index) {
  assert(index >= 0 && index < kGroups);
  static std::vector<qv::ClipPtr> none;
  switch (index) {
    case 0:
      return beat;
    case 1:
      return bass;
    case 2:
      return lead;
    case 3:
      return pad;
    case 4:
      return fx;
    case 5:
      return perc;
    case 6:
      return vox;
    default:
      none.clear();
      return none;
  }
}

std::vector<std::string>& Preset::pads(int index) {
  assert(index >= 0 && index < kGroups);
  static std::vector<std::string> none;
  switch (index) {
    case 0:
      return beatPads;
    case 1:
      return bassPads;
    case 2:
      return leadPads;
    case 3:
      return padPads;
    case 4:
      return fxPads;
    case 5:
      return percPads;
    case 6:
      return voxPads;
    default:
      none.clear();
      return none;
  }
}

bool Preset::fileBacked() const {
  if (!shotFiles.empty() || !keyFiles.empty()) return true;
  for (const auto& files : clipFiles) {
    if (!files.empty()) return true;
  }
  return false;
}


std::vector<Preset::Slot> Preset::missingClips(bool& complete) {
  std::vector<Slot> slots;
  complete = true;
  // Manifest paths stay inside the assets folder: Resources refuses ".." and reads a leading
  // "/" as the folder's top, since a sound pack is outside input.
  const qv::Resources* res = source ? source.get() : runtime().service<qv::Resources>();
  if (!res) {
    qv::log::error("no assets folder: the preset's clips cannot be loaded");
    complete = false;
    return slots;
  }
  auto& cache = decodedClips();
  auto collect = [&](int group, std::vector<qv::ClipPtr>& into, const std::vector<std::string>& files) {
    into.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      if (into[i] || files[i].empty()) continue;
      if (failed_.contains(files[i])) {
        complete = false;
        continue;
      }
      std::string file = resolvedFile(*res, files[i]);
      if (file.empty()) {
        qv::log::error("cannot load clip " + files[i] + ": no such file in the assets folder");
        failed_.insert(files[i]);
        complete = false;
        continue;
      }
      if (failed_.contains(file)) {
        complete = false;
        continue;
      }
      // A clip another preset or a voice still holds is shared, not decoded again.
      if (auto it = cache.find(file); it != cache.end()) {
        if ((into[i] = it->second.lock())) continue;
      }
      slots.push_back({group, i, file});
    }
  };
  for (int g = 0; g < kGroups; ++g) collect(g, clips(g), clipFiles[static_cast<size_t>(g)]);
  collect(kGroups, shots, shotFiles);
  collect(kKeysSlot, keys, keyFiles);
  return slots;
}

qv::ClipPtr& Preset::slotClip(const Slot& slot) {
  std::vector<qv::ClipPtr>& list = slot.group == kKeysSlot ? keys : slot.group == kGroups ? shots : clips(slot.group);
  if (slot.index >= list.size()) list.resize(slot.index + 1);
  return list[slot.index];
}

bool Preset::load() {
  if (!fileBacked()) return true;
  bool complete = true;
  std::vector<Slot> slots = missingClips(complete);
  std::vector<std::filesystem::path> paths;
  for (const Slot& s : slots) paths.push_back(s.file);
  qv::DecodeBudget budget(budgetLeft());
  std::vector<qv::ClipPtr> decoded = decodeAssets(paths, budget, &runtime());
  for (size_t i = 0; i < slots.size(); ++i) {
    slotClip(slots[i]) = decoded[i];
    if (!decoded[i]) {
      failed_.insert(slots[i].file);
      complete = false;
    }
  }
  return complete;
}

uint64_t Preset::requestLoad(PresetDecoder& decoder) {
  if (!fileBacked()) return 0;
  if (ticket_ != 0) return ticket_;
  bool complete = true;
  requested_ = missingClips(complete);
  if (requested_.empty()) return 0;
  // The workers take the files in order: the largest first, so that no long decode starts
  // last and keeps the others waiting for it (the preset is ready only when all are in).
  // The sizes come from the file system's metadata; nothing is opened here.
  std::vector<std::pair<std::uintmax_t, size_t>> bySize;
  bySize.reserve(requested_.size());
  for (size_t i = 0; i < requested_.size(); ++i) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(requested_[i].file, ec);
    bySize.emplace_back(ec ? 0 : bytes, i);
  }
  std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Slot> ordered;
  ordered.reserve(requested_.size());
  for (const auto& [bytes, i] : bySize) ordered.push_back(std::move(requested_[i]));
  requested_ = std::move(ordered);
  std::vector<std::string> files;
  for (const Slot& s : requested_) files.push_back(s.file);
  ticket_ = decoder.submit(std::move(files), budgetLeft());
  return ticket_;
}

bool Preset::takeLoad(PresetDecoder::Job& job) {
  if (job.ticket != ticket_ || job.results.size() != requested_.size()) return false;
  ticket_ = 0;
  bool complete = true;
  for (size_t i = 0; i < requested_.size(); ++i) {
    const Slot& slot = requested_[i];
    qv::ClipPtr& into = slotClip(slot);
    // The slot may have been filled meanwhile (a waiting load of the same preset).
    qv::ClipPtr clip = adoptDecoded(slot.file, job.results[i]);
    if (!into) into = clip;
    if (!clip) {
      failed_.insert(slot.file);
      complete = false;
    }
  }
  requested_.clear();
  return complete;
}

std::string Preset::resolvedFile(const qv::Resources& res, const std::string& listed) {
  if (auto it = resolved_.find(listed); it != resolved_.end()) return it->second;
  std::string file = res.resolve(listed);
  if (!file.empty()) resolved_.emplace(listed, file);
  return file;
}

std::vector<std::string> Preset::filesToDecode() {
  std::vector<std::string> files;
  if (!fileBacked()) return files;
  const qv::Resources* res = source ? source.get() : runtime().service<qv::Resources>();
  if (!res) return files;
  // Unlike missingClips, this takes nothing from the cache of shared clips: a preset that is
  // not loaded must not hold the clips of its last visit alive (the voices let go of them).
  auto collect = [&](const std::vector<qv::ClipPtr>& held, const std::vector<std::string>& listed) {
    for (size_t i = 0; i < listed.size(); ++i) {
      if ((i < held.size() && held[i]) || listed[i].empty() || failed_.contains(listed[i])) continue;
      std::string file = resolvedFile(*res, listed[i]);
      if (!file.empty()) files.push_back(std::move(file));
    }
  };
  for (int g = 0; g < kGroups; ++g) collect(clips(g), clipFiles[static_cast<size_t>(g)]);
  collect(shots, shotFiles);
  collect(keys, keyFiles);
  return files;
}

bool Preset::ready() {
  if (!fileBacked()) return true;
  if (ticket_ != 0) return false;
  bool complete = true;
  return missingClips(complete).empty();
}

size_t Preset::decodedBytes() const {
  size_t bytes = 0;
  auto add = [&](const std::vector<qv::ClipPtr>& list) {
    for (const auto& c : list) {
      if (c) bytes += c->storageBytes();
    }
  };
  for (int g = 0; g < kGroups; ++g) add(const_cast<Preset*>(this)->clips(g));
  add(shots);
  add(keys);
  return bytes;
}

void Preset::unload(std::vector<qv::ClipPtr>* letGo) {
  if (!fileBacked()) return;
  // A file that failed may be mended by the next load (a pack copied in full meanwhile).
  failed_.clear();
  auto drop = [&](std::vector<qv::ClipPtr>& list) {
    for (auto& c : list) {
      if (c && letGo) letGo->push_back(std::move(c));
      c = nullptr;
    }
  };
  for (int g = 0; g < kGroups; ++g) drop(clips(g));
  drop(shots);
  drop(keys);
}

void Preset::Starter() {
  if (ind < 78) return;
  beat.assign(24, nullptr);
  shots.assign(12, nullptr);
  const std::string folder = "Audio/" + std::to_string(ind) + "Preset";
  std::vector<std::string> files;
  if (auto* res = runtime().service<qv::Resources>()) files = res->clipFolder(folder);
  qv::DecodeBudget budget(kPresetSamples);
  std::vector<qv::ClipPtr> loaded =
      decodeAssets(std::vector<std::filesystem::path>(files.begin(), files.end()), budget);
  object().setName("Preset" + std::to_string(ind));

  auto drop = [this, &loaded] {
    loaded.clear();
    releaseUnreferenced(runtime());
    object().destroy();
  };
  if (loaded.size() != 36) {
    drop();
    return;
  }
  for (const qv::ClipPtr& clip : loaded) {
    if (!clip) {
      beat.clear();
      shots.clear();
      drop();
      releaseUnreferenced(runtime());
      return;
    }
    const std::string& name = clip->name();
    size_t us = name.find('_');
    int n = 0;
    try {
      n = std::stoi(us != std::string::npos ? name.substr(us + 1)
                                            : name.substr(std::min<size_t>(2, name.size())));
    } catch (const std::exception&) {
      n = 0;
    }
    // A number outside the 24 loop or 12 one-shot entries does not fit the folder layout; the
    // clip is left out rather than written past the end.
    if (us != std::string::npos) {
      if (n >= 1 && n <= 24) beat[static_cast<size_t>(n - 1)] = clip;
    } else if (n >= 1 && n <= 12) {
      shots[static_cast<size_t>(n - 1)] = clip;
    }
  }
  releaseUnreferenced(runtime());
}
