#include "app/loops/Preset.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace {

std::filesystem::path assetsFolder(const qv::Runtime& rt) {
  if (auto* res = rt.service<qv::Resources>()) return res->folder();
  return rt.app().dataPath();
}

void releaseUnreferenced(const qv::Runtime& rt) {
  if (auto* engine = rt.service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
}

// Clips still alive somewhere (on a voice, or in a preset loaded again) are shared instead of
// decoded twice; the cache holds no clip alive by itself.
std::unordered_map<std::string, std::weak_ptr<qv::Clip>>& decodedClips() {
  static std::unordered_map<std::string, std::weak_ptr<qv::Clip>> cache;
  return cache;
}

// Decodes one file below the assets folder; the clip is named after the file without its
// extension, which is what pad captions and the folder preset's numbering read.
qv::ClipPtr decodeAsset(const qv::Runtime& rt, const std::filesystem::path& file) {
  auto& cache = decodedClips();
  if (auto it = cache.find(file.string()); it != cache.end()) {
    if (qv::ClipPtr alive = it->second.lock()) {
      if (auto* engine = rt.service<qv::AudioEngine>()) engine->clips().adopt(alive);
      return alive;
    }
  }
  qv::DecodeResult r = qv::AudioDecoder::decodeFile(file.string());
  if (!r.clip) {
    qv::log::error("cannot load clip " + file.string() + ": " + r.error);
    return nullptr;
  }
  if (!r.error.empty()) qv::log::warning(file.string() + ": " + r.error);
  r.clip->setName(file.stem().string());
  cache[file.string()] = r.clip;
  if (auto* engine = rt.service<qv::AudioEngine>()) engine->clips().adopt(r.clip);
  return r.clip;
}

}  // namespace

std::vector<qv::ClipPtr>& Preset::clips(int index) {
  static std::vector<qv::ClipPtr> none;
  switch (index) {
    case 0: return beat;
    case 1: return bass;
    case 2: return lead;
    case 3: return pad;
    case 4: return fx;
    case 5: return perc;
    case 6: return vox;
    default: none.clear(); return none;
  }
}

std::vector<std::string>& Preset::pads(int index) {
  static std::vector<std::string> none;
  switch (index) {
    case 0: return beatPads;
    case 1: return bassPads;
    case 2: return leadPads;
    case 3: return padPads;
    case 4: return fxPads;
    case 5: return percPads;
    case 6: return voxPads;
    default: none.clear(); return none;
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
  const std::filesystem::path root = assetsFolder(runtime());
  bool complete = true;
  auto fill = [&](std::vector<qv::ClipPtr>& into, const std::vector<std::string>& files) {
    into.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      if (into[i] || files[i].empty()) continue;
      into[i] = decodeAsset(runtime(), root / files[i]);
      complete = complete && into[i] != nullptr;
    }
  };
  for (int g = 0; g < kGroups; ++g) fill(clips(g), clipFiles[static_cast<size_t>(g)]);
  fill(shots, shotFiles);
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
  if (auto* res = runtime().service<qv::Resources>()) {
    files = res->clipFolder(folder);
  } else {
    qv::Resources local(assetsFolder(runtime()));
    files = local.clipFolder(folder);
  }
  std::vector<qv::ClipPtr> loaded;
  for (const std::string& f : files) loaded.push_back(decodeAsset(runtime(), f));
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
      n = std::stoi(us != std::string::npos ? name.substr(us + 1) : name.substr(std::min<size_t>(2, name.size())));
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
