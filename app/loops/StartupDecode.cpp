/*
 * Decodes a preset's files on a small pool of threads and keeps the job in one static slot until
 * it is collected. begin() settles the file list, sizes the results and only then starts the
 * workers; take() empties the slot, joins the workers and matches results to the requested paths.
 * The slot is touched by the calling thread alone, while the workers share the job's lists, its
 * decode budget and an atomic counter.
 */
#include "app/loops/StartupDecode.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "app/loops/Preset.h"
#include "app/loops/PresetManifest.h"
#include "app/loops/SoundPack.h"
#include "platform/audio/DecodeBudget.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"

namespace qv::app {

namespace {

// files and results run in parallel: result k belongs to file k. Neither vector may change size
// while workers run, since they index both without a lock.
struct Ahead {
  const qv::Runtime* runtime = nullptr;
  std::vector<std::string> files;
  std::vector<qv::DecodeResult> results;
  qv::DecodeBudget budget{Preset::kPresetSamples};
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;

  void work() {
    // The atomic increment gives each index to one worker, so no two write the same result. A
    // worker stops at the first index past the end.
    for (size_t k = next++; k < files.size(); k = next++) results[k] = Preset::decodeFile(files[k], budget);
  }
  void join() {
    for (std::thread& t : workers) t.join();
    workers.clear();
  }
  ~Ahead() {
    // A run that quits before the main scene: nothing more is started, what runs finishes.
    next = files.size();
    // The threads must be joined before the members go: destroying a joinable std::thread ends the
    // process, and the workers still use this object.
    join();
  }
};

std::unique_ptr<Ahead>& ahead() {
  static std::unique_ptr<Ahead> current;
  return current;
}

int gTaken = 0;

}  // namespace

int StartupDecode::begin(qv::Runtime& rt) {
  if (ahead() || rt.service<SoundPack>()) return 0;
  const qv::Resources* res = rt.service<qv::Resources>();
  const std::optional<std::string> manifest = res ? res->text("presets") : std::nullopt;
  if (!manifest) return 0;
  auto* settings = rt.service<qv::Settings>();
  int index = settings ? settings->getInt("preset", 0) : 0;
  std::vector<std::string> listed = PresetManifest::filesOf(*manifest, index);
  // The fallback also sets index to 0, so the log line below names the preset really decoded.
  if (listed.empty() && index != 0) listed = PresetManifest::filesOf(*manifest, index = 0);
  auto job = std::make_unique<Ahead>();
  job->runtime = &rt;
  for (const std::string& f : listed) {
    std::string file = res->resolve(f);
    // A file that is not there is reported by the main scene's load, which looks again.
    if (!file.empty() && std::find(job->files.begin(), job->files.end(), file) == job->files.end())
      job->files.push_back(std::move(file));
  }
  if (job->files.empty()) return 0;
  job->results.resize(job->files.size());
  // The start scene draws next to nothing: all but one core decode.
  const size_t cores = std::max(2u, std::thread::hardware_concurrency()) - 1;
  // With 20 files and 8 hardware threads this gives 7 workers; where the hardware count is unknown
  // (0), it gives 1.
  const size_t threads = std::min<size_t>({job->files.size(), cores, 8});
  // The workers keep a plain pointer. It stays valid when the job moves into the slot, because
  // only the ownership moves.
  Ahead* raw = job.get();
  for (size_t t = 0; t < threads; ++t) job->workers.emplace_back([raw] { raw->work(); });
  const int count = static_cast<int>(job->files.size());
  ahead() = std::move(job);
  qv::log::debug("decoding preset " + std::to_string(index) + " ahead (" + std::to_string(count) +
                " files) while the start waits");
  return count;
}

std::vector<std::optional<qv::DecodeResult>> StartupDecode::take(const qv::Runtime& rt,
                                                                 const std::vector<std::string>& files) {
  std::vector<std::optional<qv::DecodeResult>> out(files.size());
  gTaken = 0;
  // Emptying the slot first makes pending() false on every path. A job of another runtime is
  // destroyed on return, which waits for the files in progress.
  std::unique_ptr<Ahead> job = std::move(ahead());
  if (!job || job->runtime != &rt) return out;
  job->join();
  for (size_t i = 0; i < files.size(); ++i) {
    auto it = std::find(job->files.begin(), job->files.end(), files[i]);
    if (it == job->files.end()) continue;
    const size_t k = static_cast<size_t>(it - job->files.begin());
    // A failed decode is handed over too, with its error, and counts as taken.
    if (job->results[k].clip || !job->results[k].error.empty()) {
      out[i] = std::move(job->results[k]);
      ++gTaken;
    }
  }
  return out;
}

bool StartupDecode::pending() { return ahead() != nullptr; }

int StartupDecode::taken() { return gTaken; }

}  // namespace qv::app
