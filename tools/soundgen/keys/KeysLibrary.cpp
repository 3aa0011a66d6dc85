#include "tools/soundgen/keys/KeysLibrary.h"

#include "tools/soundgen/dsp/Rng.h"
#include "tools/soundgen/dsp/SynthVoice.h"
#include "tools/soundgen/music/Instruments.h"
#include "tools/soundgen/music/Style.h"
#include "tools/soundgen/render/Parallel.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace qv::soundgen {

namespace fs = std::filesystem;

namespace {

// Sampled instruments are played at other rates, so nothing in them may move the pitch on
// its own: no vibrato, no pitch drop, no glide.
SynthPatch steady(SynthPatch p) {
  p.vibratoCents = 0.0f;
  p.pitchDropSemis = 0.0f;
  p.glide = 0.0f;
  p.amp.release = std::max(p.amp.release, static_cast<float>(kKeysReleaseSeconds));
  return p;
}

bool writeMonoFlac(const std::string& path, const Mono& samples, std::string& error) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = std::string("cannot create ") + path + ": " + sf_strerror(nullptr);
    return false;
  }
  // Rounded here, as the other clips are, so the bytes do not depend on libsndfile.
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const long s = std::lround(static_cast<double>(samples[i]) * 32767.0);
    pcm[i] = static_cast<int16_t>(std::clamp(s, -32767L, 32767L));
  }
  const auto frames = static_cast<sf_count_t>(pcm.size());
  const bool ok = sf_writef_short(file, pcm.data(), frames) == frames;
  if (!ok) error = std::string("short write to ") + path + ": " + sf_strerror(file);
  if (sf_close(file) != 0 && ok) {
    error = std::string("cannot finish ") + path;
    return false;
  }
  return ok;
}

}  // namespace

SynthPatch keysPatch(const std::string& folder) {
  if (folder == "House") {
    // The organ stab of a house track: drawbar sine and square with a short key click.
    SynthPatch p = lead::organ();
    p.amp = {0.003f, 0.3f, 0.6f, 0.1f};
    return steady(p);
  }
  if (folder == "Techno") {
    SynthPatch p = lead::pluck();
    p.unison = 1;  // one oscillator: a detuned stack would beat against its own partials
    p.amp = {0.001f, 0.45f, 0.0f, 0.2f};
    return steady(p);
  }
  if (folder == "DrumAndBass") return steady(lead::epiano());
  if (folder == "Trap") return steady(lead::bell());
  if (folder == "FutureBass") {
    SynthPatch p = lead::supersaw();
    p.amp = {0.006f, 0.4f, 0.7f, 0.3f};
    return steady(p);
  }
  // Lo-fi and anything else: a soft, dark electric piano.
  SynthPatch p = pad::keys();
  p.cutoff = std::min(p.cutoff, 2400.0f);
  p.amp = {0.004f, 1.6f, 0.2f, 0.4f};
  return steady(p);
}

Mono renderKeySample(const std::string& folder, int midi) {
  Rng rng(seedFrom(folder + "/keys/" + std::to_string(midi)));
  NoteRequest note;
  note.midi = midi;
  note.gateSeconds = kKeysGateSeconds;
  note.velocity = 0.9f;
  const StereoBuffer buf = renderNote(keysPatch(folder), note, rng);
  Mono out(static_cast<size_t>(buf.frames()));
  float peak = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = 0.5f * (buf.left[i] + buf.right[i]);
    peak = std::max(peak, std::fabs(out[i]));
  }
  if (peak > 0.0f) {
    const float g = kKeysPeak / peak;
    for (float& s : out) s *= g;
  }
  size_t end = out.size();
  while (end > 1 && std::fabs(out[end - 1]) < 2e-5f) --end;
  out.resize(end);
  // The last millisecond fades to zero, so the sample ends on silence however it is cut.
  const size_t fade = std::min<size_t>(out.size(), kSampleRate / 1000);
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return out;
}

nlohmann::ordered_json writeKeys(const Style& style, const std::string& assetsRoot, int threads) {
  std::vector<int> roots;
  for (int n = kKeysLowest; n <= kKeysHighest; n += kKeysStep) roots.push_back(n);
  const fs::path dir = fs::path(assetsRoot) / "Audio" / style.folder / "keys";
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::vector<std::string> errors(roots.size());
  parallelFor(static_cast<int>(roots.size()), threads, [&](int i) {
    const int root = roots[static_cast<size_t>(i)];
    const Mono sample = renderKeySample(style.folder, root);
    writeMonoFlac((dir / ("key" + std::to_string(root) + ".flac")).string(), sample, errors[static_cast<size_t>(i)]);
  });
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  bool ok = true;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!errors[i].empty()) {
      std::fprintf(stderr, "quorvel_soundgen: %s\n", errors[i].c_str());
      ok = false;
    }
    list.push_back({{"clip", "Audio/" + style.folder + "/keys/key" + std::to_string(roots[i]) + ".flac"},
                    {"root", roots[i]}});
  }
  return ok ? list : nlohmann::ordered_json();
}

}  // namespace qv::soundgen
