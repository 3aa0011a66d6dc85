/*
 * Generates the whole sound library on disk: loops, one-shots, key samples, demo tracks,
 * presets.json and a level report. For each style, renderStyle renders all clips in parallel and
 * levels the loops, fitMix then levels the one-shots into the room those loops leave, and only
 * after that are the clips written and the demos arranged from the same buffers. The order
 * matters, because fitMix may still scale loops and replace their measured levels. The start
 * folder goes through renderStyle too but skips fitMix and sets its one-shots to a fixed ceiling.
 * A failed write lets the run go on and shows up in the return value.
 */
#include "tools/soundgen/render/Library.h"

#include "tools/soundgen/keys/KeysLibrary.h"
#include "tools/soundgen/render/AudioFile.h"
#include "tools/soundgen/render/ClipRenderer.h"
#include "tools/soundgen/render/DemoArranger.h"
#include "tools/soundgen/render/Leveler.h"
#include "tools/soundgen/render/LoudnessTargets.h"
#include "tools/soundgen/render/Parallel.h"
#include "tools/soundgen/styles/Styles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace qv::soundgen {

namespace fs = std::filesystem;

namespace {

// All clips of one style with their levels; a level has the same index as its clip. The file lists
// hold pointers into these vectors, so they must not be resized, and the object must live, until
// writing is done.
struct Rendered {
  std::array<std::vector<StereoBuffer>, kGroupCount> loops;
  std::array<std::vector<LevelReport>, kGroupCount> loopLevels;
  std::vector<StereoBuffer> shots;
  std::vector<LevelReport> shotLevels;
  double mixPeakDb = -200.0;    // first loops of all groups summed, plus the loudest one-shot
  double loopsPeakDb = -200.0;  // first loops of all groups summed
  double shotPeakDb = -200.0;   // the loudest one-shot
};

// Holds what all clips of a style share. The seed, and for one-shots the chord, the length and the
// loop flag, are set per job on a copy.
RenderContext contextFor(const Style& s) {
  RenderContext ctx;
  ctx.key = s.key;
  ctx.chords = progressionChords(s.key, s.progression);
  ctx.bars = s.bars;
  ctx.loopFrames = loopFramesFor(s.bpm, s.bars);
  return ctx;
}

// One-shots end where their sound has died away; trailing silence only costs space.
void trimTail(StereoBuffer& buf) {
  // Both channels must be below 2e-5, less than one 16-bit step (about 3e-5). At least one frame
  // stays, so a fully silent clip does not become empty.
  int64_t end = buf.frames();
  while (end > 1 && std::fabs(buf.left[static_cast<size_t>(end - 1)]) < 2e-5f &&
         std::fabs(buf.right[static_cast<size_t>(end - 1)]) < 2e-5f) {
    --end;
  }
  buf.resize(end);
}

double peakOfSum(const std::vector<const StereoBuffer*>& clips) {
  if (clips.empty()) {
    return 0.0;
  }
  // The first clip sets the length, so the others must be at least as long; the loops of one style
  // all share loopFrames.
  const int64_t n = clips.front()->frames();
  double peak = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    double l = 0.0, r = 0.0;
    for (const StereoBuffer* c : clips) {
      // Summed with their signs in double, so clips that partly cancel count for less than their
      // separate peaks would.
      l += c->left[static_cast<size_t>(i)];
      r += c->right[static_cast<size_t>(i)];
    }
    peak = std::max({peak, std::fabs(l), std::fabs(r)});
  }
  return peak;
}

// Renders and levels every clip of a style. `levelAs` gives, per beat-slot loop, the group
// whose loudness window applies (the start folder keeps all its loops in one group).
Rendered renderStyle(const Style& s, int threads, const std::vector<int>& levelAs) {
  const RenderContext base = contextFor(s);
  struct Job {
    int group;  // -1 for one-shots
    int index;
  };
  // Loops and one-shots go into one flat list, so threads stay busy across group borders.
  std::vector<Job> jobs;
  Rendered out;
  for (int g = 0; g < kGroupCount; ++g) {
    // All result slots exist before the workers start. Each job then writes only to its own slot,
    // which is why no lock is needed.
    out.loops[static_cast<size_t>(g)].resize(s.loops[static_cast<size_t>(g)].size());
    out.loopLevels[static_cast<size_t>(g)].resize(s.loops[static_cast<size_t>(g)].size());
    for (size_t i = 0; i < s.loops[static_cast<size_t>(g)].size(); ++i) {
      jobs.push_back({g, static_cast<int>(i)});
    }
  }
  out.shots.resize(s.shots.size());
  out.shotLevels.resize(s.shots.size());
  for (size_t i = 0; i < s.shots.size(); ++i) {
    jobs.push_back({-1, static_cast<int>(i)});
  }
  parallelFor(static_cast<int>(jobs.size()), threads, [&](int j) {
    const Job job = jobs[static_cast<size_t>(j)];
    RenderContext ctx = base;
    if (job.group >= 0) {
      const ClipDef& def = s.loops[static_cast<size_t>(job.group)][static_cast<size_t>(job.index)];
      // The seed comes from the clip's place, for example "House/beat1", and not from the thread
      // or the job order, so each run gives the same sound. Renaming a folder or moving a loop to
      // another slot changes its seed.
      ctx.seed = seedFrom(s.folder + "/" + groupName(job.group) + std::to_string(job.index + 1));
      StereoBuffer buf = renderClip(def, ctx);
      int levelGroup = job.group;
      // Slots past the end of levelAs, and all groups other than Beat, keep their own group's
      // window.
      if (job.group == Beat && static_cast<size_t>(job.index) < levelAs.size()) {
        levelGroup = levelAs[static_cast<size_t>(job.index)];
      }
      out.loopLevels[static_cast<size_t>(job.group)][static_cast<size_t>(job.index)] =
          levelToLoudness(buf, kLoopLoudness[levelGroup].target, kLoopLoudness[levelGroup].ceiling, true);
      out.loops[static_cast<size_t>(job.group)][static_cast<size_t>(job.index)] = std::move(buf);
    } else {
      const ClipDef& def = s.shots[static_cast<size_t>(job.index)];
      ctx.loop = false;
      // One-shots sound over the tonic chord whatever bar they land in.
      ctx.chords = {diatonicChord(s.key, 0)};
      // The length follows the style's tempo: 4 beats at 120 BPM last two seconds.
      ctx.clipFrames = std::llround(def.lengthBeats * base.framesPerBeat());
      ctx.seed = seedFrom(s.folder + "/shot" + std::to_string(job.index + 1));
      StereoBuffer buf = renderClip(def, ctx);
      trimTail(buf);
      // Only trimmed at this point. The level slot keeps its default until the caller levels the
      // one-shots, which fitMix can do only once it knows the peak of the loops.
      out.shots[static_cast<size_t>(job.index)] = std::move(buf);
    }
  });
  return out;
}

// The full-mix rule: every group's first loop and any one-shot together stay under the
// headroom, wherever the one-shot lands. The loops come first; each one-shot is then
// levelled (loudness with a limiter) under the room the loops leave.
void fitMix(Rendered& r) {
  // Only the first loop of each group counts towards the sum. The pointers stay valid below,
  // because the loops are scaled in place.
  std::vector<const StereoBuffer*> firsts;
  for (const auto& group : r.loops) {
    if (!group.empty()) {
      firsts.push_back(&group.front());
    }
  }
  double loopsPeak = peakOfSum(firsts);
  const double limit = dbToGain(kMixHeadroomDb);
  // One-shots below this would vanish in the mix; then the loops give way instead (a dB or
  // so, well inside the loudness windows).
  const double minShot = dbToGain(kMinShotPeakDb);
  if (loopsPeak > limit - minShot) {
    // With a limit of 0.9, a minShot of 0.25 and loops peaking at 0.8, the gain is 0.65 / 0.8 =
    // 0.8125, which leaves exactly 0.25 for the one-shots. With no loops the peak is 0 and this
    // division is not reached.
    const float g = static_cast<float>((limit - minShot) / loopsPeak);
    for (size_t gi = 0; gi < r.loops.size(); ++gi) {
      // Every loop gets the same gain, not just the first ones, so the balance within and between
      // groups stays as levelled.
      for (size_t i = 0; i < r.loops[gi].size(); ++i) {
        r.loops[gi][i].scale(g);
        r.loopLevels[gi][i] = measure(r.loops[gi][i]);
      }
    }
    loopsPeak *= g;
  }
  // A little under the room, so 16-bit rounding cannot push the sum over.
  const double ceilingDb = std::min(kShotPeakDb, gainToDb(limit - loopsPeak) - 0.1);
  // The limiter may take at most about 9 dB off a one-shot's crest; beyond that it would be
  // heard, so the loudness target follows the ceiling down.
  const double target = std::min(kShotLoudness, ceilingDb - 9.0);
  // For example, a limit of 0.9 and loops at 0.6 leave 0.3, about -10.5 dB. The ceiling is then
  // about -10.6 and the loudness target about -19.6, as long as the fixed one-shot constants lie
  // higher.
  double shotPeak = 0.0;
  for (size_t i = 0; i < r.shots.size(); ++i) {
    r.shotLevels[i] = levelToLoudness(r.shots[i], target, ceilingDb, false);
    shotPeak = std::max(shotPeak, static_cast<double>(r.shots[i].peak()));
  }
  // The peaks are simply added, since a one-shot may start at any moment and its peak can meet
  // that of the loops. The real sum cannot be higher than this.
  r.mixPeakDb = gainToDb(loopsPeak + shotPeak);
  r.loopsPeakDb = gainToDb(loopsPeak);
  r.shotPeakDb = gainToDb(shotPeak);
}

bool writeAll(const std::vector<std::pair<std::string, const StereoBuffer*>>& files, int threads) {
  // One slot per file lets workers report errors without a lock, and the messages come out in file
  // order afterwards. A failure counts only if writeFlac fills in its message.
  std::vector<std::string> errors(files.size());
  parallelFor(static_cast<int>(files.size()), threads, [&](int i) {
    std::string err;
    if (!writeFlac(files[static_cast<size_t>(i)].first, *files[static_cast<size_t>(i)].second, err)) {
      errors[static_cast<size_t>(i)] = err;
    }
  });
  bool ok = true;
  for (const auto& e : errors) {
    if (!e.empty()) {
      std::fprintf(stderr, "quorvel_soundgen: %s\n", e.c_str());
      ok = false;
    }
  }
  return ok;
}

// One decimal for the report, so -14.26 becomes "-14.3".
std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

}  // namespace

int generateLibrary(const LibraryOptions& opt) {
  const fs::path root(opt.outDir);
  std::error_code ec;
  const std::vector<Style> styles = allStyles();
  // The folders this tool owns start empty, so a renamed or dropped clip does not linger
  // from an earlier run.
  for (const Style& s : styles) {
    fs::remove_all(root / "Audio" / s.folder, ec);
  }
  fs::remove_all(root / "Audio" / "78Preset", ec);
  fs::remove_all(root / "Audio" / "Demos", ec);
  // Creates the root and Audio folders on the way if they are absent, so the check below covers
  // the path that presets.json and levels.txt need at the end.
  fs::create_directories(root / "Audio" / "Demos", ec);
  if (ec) {
    std::fprintf(stderr, "quorvel_soundgen: cannot create %s: %s\n", (root / "Audio").c_str(),
                 ec.message().c_str());
    return 1;
  }
  const std::vector<DemoDef> demos = demoDefinitions();
  // The ordered type keeps the keys of presets.json in the order they are added here.
  nlohmann::ordered_json manifest;
  manifest["presets"] = nlohmann::ordered_json::array();
  std::ostringstream report;
  report << "preset group clip lufs peak_dbfs\n";
  bool ok = true;

  for (const Style& s : styles) {
    // The empty list means that each loop is levelled by its own group.
    Rendered r = renderStyle(s, opt.threads, {});
    fitMix(r);
    const fs::path dir = root / "Audio" / s.folder;
    fs::create_directories(dir, ec);
    // Paths are collected with pointers into r and written in one parallel pass further down.
    std::vector<std::pair<std::string, const StereoBuffer*>> files;
    nlohmann::ordered_json p;
    p["name"] = s.name;
    p["ind"] = s.ind;
    // A whole tempo is stored as an integer, so the file says 174 and not 174.0.
    if (s.bpm == std::floor(s.bpm)) {
      p["bpm"] = static_cast<int>(s.bpm);
    } else {
      p["bpm"] = s.bpm;
    }
    p["key"] = s.key.name();
    nlohmann::ordered_json prog = nlohmann::ordered_json::array();
    for (const Chord& c : progressionChords(s.key, s.progression)) {
      prog.push_back(c.name());
    }
    p["progression"] = prog;
    p["bars"] = s.bars;
    p["frames"] = loopFramesFor(s.bpm, s.bars);
    p["groups"] = nlohmann::ordered_json::array();
    for (int g = 0; g < kGroupCount; ++g) {
      nlohmann::ordered_json group;
      group["group"] = groupName(g);
      group["clips"] = nlohmann::ordered_json::array();
      group["pads"] = nlohmann::ordered_json::array();
      for (size_t i = 0; i < r.loops[static_cast<size_t>(g)].size(); ++i) {
        // Names count from 1: index 0 of the first group becomes beat1.flac and pad Beat1.
        const std::string name = std::string(groupName(g)) + std::to_string(i + 1);
        files.emplace_back((dir / (name + ".flac")).string(), &r.loops[static_cast<size_t>(g)][i]);
        // The manifest gets a path relative to the output root, while files holds the full path
        // for writing.
        group["clips"].push_back("Audio/" + s.folder + "/" + name + ".flac");
        group["pads"].push_back(std::string(padPrefix(g)) + std::to_string(i + 1));
        const LevelReport& lv = r.loopLevels[static_cast<size_t>(g)][i];
        report << s.folder << ' ' << groupName(g) << ' ' << name << ' ' << fmt(lv.loudness) << ' '
               << fmt(lv.peakDb) << '\n';
      }
      p["groups"].push_back(group);
    }
    p["shots"] = nlohmann::ordered_json::array();
    for (size_t i = 0; i < r.shots.size(); ++i) {
      const std::string name = "shot" + std::to_string(i + 1);
      files.emplace_back((dir / (name + ".flac")).string(), &r.shots[i]);
      p["shots"].push_back("Audio/" + s.folder + "/" + name + ".flac");
      report << s.folder << " shot " << name << ' ' << fmt(r.shotLevels[i].loudness) << ' '
             << fmt(r.shotLevels[i].peakDb) << '\n';
    }
    p["keys"] = writeKeys(s, opt.outDir, opt.threads);
    // A null result from writeKeys counts as a failure of the run.
    ok = !p["keys"].is_null() && ok;
    report << s.folder << " mix first-loops " << fmt(r.loopsPeakDb) << " loudest-shot " << fmt(r.shotPeakDb)
           << " worst-case-sum " << fmt(r.mixPeakDb) << '\n';
    manifest["presets"].push_back(p);
    // The write stands before "&& ok" on purpose: the other way round, one earlier failure would
    // skip all later writes.
    ok = writeAll(files, opt.threads) && ok;
    if (opt.verbose) {
      std::printf(
          "%-14s %4.0f BPM  %-9s  first loops %.1f dBFS + loudest shot %.1f dBFS: worst case %.1f dBFS\n",
          s.name.c_str(), s.bpm, s.key.name().c_str(), r.loopsPeakDb, r.shotPeakDb, r.mixPeakDb);
    }

    std::vector<const DemoDef*> mine;
    for (const DemoDef& d : demos) {
      // Demos are matched by folder, such as "DrumAndBass", and not by the name shown in the app.
      if (d.preset == s.folder) {
        mine.push_back(&d);
      }
    }
    // Sized once up front, so each worker fills its own element and the pointers taken below stay
    // valid.
    std::vector<StereoBuffer> demoMixes(mine.size());
    parallelFor(static_cast<int>(mine.size()), opt.threads, [&](int i) {
      demoMixes[static_cast<size_t>(i)] =
          arrangeDemo(*mine[static_cast<size_t>(i)], r.loops, r.shots, loopFramesFor(s.bpm, s.bars));
    });
    std::vector<std::pair<std::string, const StereoBuffer*>> demoFiles;
    for (size_t i = 0; i < mine.size(); ++i) {
      demoFiles.emplace_back((root / "Audio" / "Demos" / (mine[i]->name + ".flac")).string(), &demoMixes[i]);
      const LevelReport lv = measure(demoMixes[i]);
      report << "Demos demo " << mine[i]->name << ' ' << fmt(lv.loudness) << ' ' << fmt(lv.peakDb) << '\n';
    }
    ok = writeAll(demoFiles, opt.threads) && ok;
  }

  // The start folder: one group of 24 loops and 12 one-shots, loaded by its own loader.
  {
    const Style kit = makeStarterKit();
    Rendered r = renderStyle(kit, opt.threads, kit.levelAs);
    for (size_t i = 0; i < r.shots.size(); ++i) {
      // No room for loops is worked out here, so each one-shot gets the full fixed target and
      // ceiling.
      r.shotLevels[i] = levelToLoudness(r.shots[i], kShotLoudness, kShotPeakDb, false);
    }
    const fs::path dir = root / "Audio" / kit.folder;
    fs::create_directories(dir, ec);
    std::vector<std::pair<std::string, const StereoBuffer*>> files;
    // Only the Beat group is written, so a start-folder loop placed in another group would be
    // rendered but not saved.
    for (size_t i = 0; i < r.loops[Beat].size(); ++i) {
      files.emplace_back((dir / ("loop_" + std::to_string(i + 1) + ".flac")).string(), &r.loops[Beat][i]);
      report << kit.folder << " loop loop_" << i + 1 << ' ' << fmt(r.loopLevels[Beat][i].loudness) << ' '
             << fmt(r.loopLevels[Beat][i].peakDb) << '\n';
    }
    for (size_t i = 0; i < r.shots.size(); ++i) {
      files.emplace_back((dir / ("os" + std::to_string(i + 1) + ".flac")).string(), &r.shots[i]);
    }
    ok = writeAll(files, opt.threads) && ok;
  }

  manifest["demos"] = nlohmann::ordered_json::array();
  // Each definition is listed whether or not a style rendered it, so its preset has to match a
  // style folder for the file to exist.
  for (const DemoDef& d : demos) {
    manifest["demos"].push_back({{"name", d.name}, {"path", "Audio/Demos/" + d.name + ".flac"}});
  }
  // Both files are written even after a clip has failed; the return value tells the caller that
  // the set is incomplete.
  std::ofstream(root / "presets.json") << manifest.dump(2) << '\n';
  std::ofstream(root / "Audio" / "levels.txt") << report.str();
  return ok ? 0 : 1;
}

}  // namespace qv::soundgen
