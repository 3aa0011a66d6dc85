#include "app/loops/Preset.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <unordered_map>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/DecodeBudget.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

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

// Decodes files below the assets folder, in the order given (nullptr for a file that cannot
// be decoded, logged). Each clip is named after its file without the extension, which is what
// pad captions and the folder preset's numbering read. The decoder is safe on any thread, so
// the files are decoded on a few worker threads: a preset change then costs the main thread
// the time of its longest file, not of all of them. The cache, the registry and the log stay
// on the main thread.
std::vector<qv::ClipPtr> decodeAssets(const qv::Runtime& rt, const std::vector<std::filesystem::path>& files,
                                      qv::DecodeBudget& budget) {
  auto& cache = decodedClips();
  auto* engine = rt.service<qv::AudioEngine>();
  std::vector<qv::ClipPtr> out(files.size());
  std::vector<size_t> missing;
  for (size_t i = 0; i < files.size(); ++i) {
    auto it = cache.find(files[i].string());
    if (it != cache.end()) out[i] = it->second.lock();
    // A clip shared from the cache still counts against the preset that uses it.
    if (out[i]) budget.take(std::min(out[i]->sampleCount(), budget.left()));
    if (!out[i]) missing.push_back(i);
  }

  std::vector<qv::DecodeResult> results(missing.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k = next++; k < missing.size(); k = next++) {
      results[k] = Preset::decodeClip(files[missing[k]].string(), budget);
    }
  };
  size_t threads = std::min<size_t>({missing.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();

  for (size_t k = 0; k < missing.size(); ++k) {
    const std::filesystem::path& file = files[missing[k]];
    qv::DecodeResult& r = results[k];
    if (!r.clip) {
      qv::log::error("cannot load clip " + file.string() + ": " + r.error);
      continue;
    }
    if (!r.error.empty()) qv::log::warning(file.string() + ": " + r.error);
    r.clip->setName(file.stem().string());
    cache[file.string()] = r.clip;
    out[missing[k]] = r.clip;
  }
  if (engine) {
    for (const auto& clip : out) {
      if (clip) engine->clips().adopt(clip);
    }
  }
  return out;
}

}  // namespace

qv::DecodeResult Preset::decodeClip(const std::string& file, qv::DecodeBudget& budget) {
  qv::DecodeLimits limits;
  limits.maxSamples = kClipSamples;
  limits.budget = &budget;
  return qv::AudioDecoder::decodeFile(file, qv::AudioFileType::Unknown, false, limits);
}

std::vector<qv::ClipPtr>& Preset::clips(int index) {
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
  if (!shotFiles.empty()) return true;
  for (const auto& files : clipFiles) {
    if (!files.empty()) return true;
  }
  return false;
}

bool Preset::load() {
  if (!fileBacked()) return true;
  // Manifest paths stay inside the assets folder: Resources refuses ".." and reads a leading
  // "/" as the folder's top, since a sound pack is outside input.
  const qv::Resources* res = source ? source.get() : runtime().service<qv::Resources>();
  if (!res) {
    qv::log::error("no assets folder: the preset's clips cannot be loaded");
    return false;
  }
  // Every listed file whose entry is still empty, decoded in one batch.
  std::vector<qv::ClipPtr*> slots;
  std::vector<std::filesystem::path> paths;
  bool complete = true;
  auto collect = [&](std::vector<qv::ClipPtr>& into, const std::vector<std::string>& files) {
    into.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      if (into[i] || files[i].empty()) continue;
      std::string file = res->resolve(files[i]);
      if (file.empty()) {
        qv::log::error("cannot load clip " + files[i] + ": no such file in the assets folder");
        complete = false;
        continue;
      }
      slots.push_back(&into[i]);
      paths.push_back(file);
    }
  };
  for (int g = 0; g < kGroups; ++g) collect(clips(g), clipFiles[static_cast<size_t>(g)]);
  collect(shots, shotFiles);
  // The clips this preset still holds count against its allowance too.
  qv::DecodeBudget budget(kPresetSamples);
  auto charge = [&](const std::vector<qv::ClipPtr>& held) {
    for (const qv::ClipPtr& c : held) {
      if (c) budget.take(std::min(c->sampleCount(), budget.left()));
    }
  };
  for (int g = 0; g < kGroups; ++g) charge(clips(g));
  charge(shots);
  std::vector<qv::ClipPtr> decoded = decodeAssets(runtime(), paths, budget);
  for (size_t i = 0; i < slots.size(); ++i) {
    *slots[i] = decoded[i];
    complete = complete && decoded[i] != nullptr;
  }
  return complete;
}

void Preset::unload() {
  if (!fileBacked()) return;
  for (int g = 0; g < kGroups; ++g) {
    auto& c = clips(g);
    std::fill(c.begin(), c.end(), nullptr);
  }
  std::fill(shots.begin(), shots.end(), nullptr);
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
      decodeAssets(runtime(), std::vector<std::filesystem::path>(files.begin(), files.end()), budget);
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
