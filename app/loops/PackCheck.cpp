/*
 * Checks a sound pack's folder and gathers the problems in a report instead of stopping at the
 * first one it can get past. The manifest is read and parsed, where a failure ends the run; then
 * the presets and demos are walked, and clip files that resolve inside the pack are noted. Those
 * files are measured once each on several threads, and last each preset's loop lengths and decoded
 * size are judged by the measurements. Problems in the manifest's content carry a line and column,
 * problems with a file only its path.
 */
#include "app/loops/PackCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "app/loops/JsonLocator.h"
#include "app/loops/PackInput.h"
#include "app/loops/PackLimits.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetManifest.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/DecodeBudget.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"

namespace qv::app {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Used in messages only; names are matched by PresetManifest::groupIndex, so the two have to
// agree.
const char* kGroupList = "beat, bass, lead, pad, fx, perc, vox";

// One clip named by the manifest, and where.
struct ClipUse {
  std::string file;     // resolved path
  std::string pointer;  // of its entry in the manifest
  // True for the groups' clips, whose length is checked; shots and keys may have any length.
  bool loop = false;
  // The beat group's first clip, the measure for the other loops when the preset does not give
  // both tempo and bars.
  bool firstBeat = false;
};

struct PresetPlan {
  std::string pointer;
  // This and `bpm` are set only from valid values, so a bad one leaves the lengths to be compared
  // with the master loop.
  std::optional<int> bars;
  std::optional<double> bpm;
  std::vector<ClipUse> clips;
};

// What was learnt of one clip file.
struct ClipFacts {
  // Per channel: a clip's samples are frames * channels.
  int64_t frames = 0;
  int channels = 0;
  int rate = 0;
  // Whether `frames` is a true count; an inexact length is not compared with anything.
  bool exact = false;
  // Not empty when the clip failed; it then stays out of the length checks and the preset's total.
  std::string error;
};

// The size of the samples as floats, rounded to the nearest MiB by adding half a MiB before the
// shift: 48,000,000 samples are 192,000,000 bytes, shown as 183 MiB.
std::string mib(int64_t samples) {
  return std::to_string((samples * int64_t(sizeof(float)) + (1 << 19)) >> 20) + " MiB";
}

// A resource path that Resources would refuse: it must stay below the pack's top.
bool leavesFolder(const std::string& path) {
  if (std::any_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\';
      }))
    return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Only a whole segment counts: "a/../b" is refused, "a..b/c" passes.
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// Good for one run, since plans and facts are never cleared. The steps in run() depend on their
// order: the text and locator must exist before a message can point into the manifest, use() fills
// the facts' keys before examineClips() measures them, and checkLengths() reads the results.
class Checker {
 public:
  Checker(const fs::path& folder, PackCheck::Depth depth, PackReport& report)
      : folder_(folder), depth_(depth), report_(report) {}

  void run() {
    std::error_code ec;
    const fs::file_status status = fs::status(folder_, ec);
    if (!fs::exists(status)) return fileError(folder_.string(), "no such folder");
    if (!fs::is_directory(status))
      return fileError(folder_.string(), "is a file, not a folder: a sound pack is a folder with presets.json at its top");
    res_ = std::make_unique<qv::Resources>(folder_);
    root_ = fs::canonical(folder_, ec);
    if (ec) return fileError(folder_.string(), "cannot be read: " + ec.message());
    manifestFile_ = res_->textFile("presets");
    if (manifestFile_.empty())
      return fileError((folder_ / "presets.json").string(), "no such file: a sound pack has its manifest at its top");
    // Tested before the file is read below, so a manifest that resolves outside the pack is
    // refused first.
    if (std::string why = outside(manifestFile_); !why.empty()) return fileError(manifestFile_, why);
    const int64_t bytes = qv::files::fileSize(manifestFile_);
    // The size is looked at first so that an oversized manifest is not loaded into memory.
    if (bytes > pack_limits::kMaxManifestBytes)
      return fileError(manifestFile_, "is " + std::to_string(bytes) + " bytes; a manifest may take at most " +
                                          std::to_string(pack_limits::kMaxManifestBytes >> 20) + " MiB (" +
                                          std::to_string(pack_limits::kMaxManifestBytes) + " bytes)");
    std::string why;
    std::optional<std::string> text = qv::files::readFile(manifestFile_, &why);
    if (!text) return fileError(manifestFile_, why.empty() ? "cannot be read" : why);
    if (static_cast<int64_t>(text->size()) > pack_limits::kMaxManifestBytes)  // grown since the look
      return fileError(manifestFile_, "is over " + std::to_string(pack_limits::kMaxManifestBytes >> 20) +
                                          " MiB, more than a manifest may take");
    // From here on this text counts, not the bytes read above: it is the one that is parsed and
    // that positions refer to.
    text = res_->text("presets");
    if (!text) return fileError(manifestFile_, "cannot be read");
    text_ = *text;
    // The locator keeps a view of text_, so text_ must not change from here on.
    locator_ = std::make_unique<JsonLocator>(text_);
    json doc;
    try {
      doc = json::parse(text_);
    } catch (const json::parse_error& e) {
      // The library's text repeats the place ("parse error at line 3, column 5: ..."); the
      // place comes from its byte offset, the words after it.
      std::string why = e.what();
      if (size_t c = why.find("column "); c != std::string::npos) {
        if (size_t colon = why.find(": ", c); colon != std::string::npos) why = why.substr(colon + 2);
      }
      // The library counts bytes from 1 and uses 0 for no place, while the locator's offsets start
      // at 0: byte 5 is offset 4.
      TextPosition p = locator_->at(e.byte > 0 ? e.byte - 1 : 0);
      report_.add({PackProblem::Level::Error, manifestFile_, p.line, p.column, "not valid JSON: " + why});
      return;
    } catch (const json::exception& e) {
      // A number too large for a double (1e999): the library names the literal, not its place.
      return numberOutOfRange(e.what());
    }
    // The empty pointer names the root value, so the message stands at its first character.
    if (!doc.is_object()) return error("", "the manifest must be an object with a \"presets\" list");
    if (!doc.contains("presets")) return error("", "no \"presets\" list");
    const json& presets = doc["presets"];
    if (!presets.is_array()) return error("/presets", "\"presets\" must be a list, not " + kind(presets));
    if (presets.empty()) return error("/presets", "the \"presets\" list is empty");
    if (presets.size() > static_cast<size_t>(pack_limits::kMaxPresets))
      return error("/presets", "has " + std::to_string(presets.size()) + " presets; a pack may hold at most " +
                                   std::to_string(pack_limits::kMaxPresets));
    // A faulty preset does not end the loop; the later ones are still checked.
    for (size_t k = 0; k < presets.size(); ++k) checkPreset(presets[k], "/presets/" + std::to_string(k));
    if (doc.contains("demos")) checkDemos(doc["demos"]);
    report_.presets = static_cast<int>(presets.size());
    // Waits until the presets are all walked, so a clip shared between them is decoded or probed
    // once.
    examineClips();
    for (const PresetPlan& plan : plans_) checkLengths(plan);
  }

 private:
  // Of the library's type names only "array" and "object" need "an".
  static std::string kind(const json& j) {
    std::string t = j.type_name();
    return (t == "array" || t == "object" ? "an " : "a ") + t;
  }

  // Line and column 0 mean that the problem has no place in a text.
  void fileError(const std::string& file, const std::string& message) {
    report_.add({PackProblem::Level::Error, file, 0, 0, message});
  }
  // Empty when the file is acceptable, otherwise the words that complete the message.
  std::string outside(const std::string& file) const { return pack_input::pathProblem(root_, file); }

  void numberOutOfRange(const std::string& what) {
    const pack_input::NumberFault fault = pack_input::numberOutOfRange(what, text_);
    TextPosition p = locator_->at(fault.offset);
    report_.add({PackProblem::Level::Error, manifestFile_, p.line, p.column, fault.message});
  }

  void at(PackProblem::Level level, const std::string& pointer, const std::string& message) {
    // For a missing key the callers pass the owner's pointer, so the message stands at the object
    // that lacks it.
    TextPosition p = locator_->find(pointer);
    report_.add({level, manifestFile_, p.line, p.column, message});
  }
  void error(const std::string& pointer, const std::string& message) {
    at(PackProblem::Level::Error, pointer, message);
  }
  void warning(const std::string& pointer, const std::string& message) {
    at(PackProblem::Level::Warning, pointer, message);
  }

  // A list of non-empty strings at `key`; false (reported) otherwise.
  bool stringList(const json& owner, const std::string& pointer, const char* key, bool required,
                  std::vector<std::string>& out) {
    const std::string where = pointer + "/" + key;
    if (!owner.contains(key)) {
      if (required) error(pointer, std::string("no \"") + key + "\" list");
      // A missing optional list counts as good and leaves `out` empty.
      return !required;
    }
    const json& list = owner[key];
    if (!list.is_array()) {
      error(where, std::string("\"") + key + "\" must be a list of strings, not " + kind(list));
      return false;
    }
    bool good = true;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_string() || list[i].get<std::string>().empty()) {
        error(where + "/" + std::to_string(i),
              std::string("entries of \"") + key + "\" must be non-empty strings, not " + kind(list[i]));
        good = false;
        // A bad entry keeps its slot as an empty string, so the indices in `out` still match the
        // manifest's; callers skip the empty ones.
        out.emplace_back();
      } else {
        out.push_back(list[i].get<std::string>());
      }
    }
    return good;
  }

  // Goes on after each problem and stores a plan even for a faulty preset, so its usable clips are
  // still examined. Only a value that is not an object leaves no plan.
  void checkPreset(const json& p, const std::string& ptr) {
    if (!p.is_object()) return error(ptr, "a preset must be an object, not " + kind(p));
    PresetPlan plan;
    plan.pointer = ptr;
    if (!p.contains("name")) {
      // The number is the pointer's last token, counted from 0: "/presets/3" shows as "Preset 3".
      warning(ptr, "no \"name\": the preset shows as \"Preset " + ptr.substr(ptr.rfind('/') + 1) + "\"");
    } else if (!p["name"].is_string()) {
      error(ptr + "/name", "\"name\" must be a string, not " + kind(p["name"]));
    }
    if (p.contains("ind") && !p["ind"].is_number_integer())
      error(ptr + "/ind", "\"ind\" must be a whole number, not " + kind(p["ind"]));
    if (p.contains("key") && !p["key"].is_string()) error(ptr + "/key", "\"key\" must be a string, not " + kind(p["key"]));
    if (p.contains("bpm")) {
      // The type is tested first because get<double>() throws on a value that is not a number, and
      // nothing around this call catches it.
      if (!p["bpm"].is_number() || !pack_limits::bpmInRange(p["bpm"].get<double>()))
        error(ptr + "/bpm", "\"bpm\" must be a tempo of " + trim(pack_limits::kMinBpm) + " to " +
                                trim(pack_limits::kMaxBpm) + " BPM, not " + shown(p["bpm"]));
      else
        plan.bpm = p["bpm"].get<double>();
    }
    if (p.contains("bars")) {
      if (!wholeIn(p["bars"], pack_limits::kMinBars, pack_limits::kMaxBars))
        error(ptr + "/bars", "\"bars\" must be a whole number of bars (" + std::to_string(pack_limits::kMinBars) +
                                 " to " + std::to_string(pack_limits::kMaxBars) + "), not " + shown(p["bars"]));
      else
        plan.bars = p["bars"].get<int>();
    }
    if (p.contains("frames") && !wholeIn(p["frames"], 1, pack_limits::kMaxFrames))
      error(ptr + "/frames", "\"frames\" must be a whole number of frames (1 to " +
                                 std::to_string(pack_limits::kMaxFrames) + ", what one clip may decode to), not " +
                                 shown(p["frames"]));
    std::vector<std::string> progression;
    // Read only to report bad entries; the list itself is not used further.
    stringList(p, ptr, "progression", false, progression);

    if (!p.contains("groups")) {
      error(ptr, std::string("no \"groups\": a preset needs its seven groups (") + kGroupList + ")");
    } else if (!p["groups"].is_array()) {
      error(ptr + "/groups", std::string("\"groups\" must be a list of the seven groups (") + kGroupList + "), not " +
                                 kind(p["groups"]));
    } else {
      checkGroups(p["groups"], ptr + "/groups", plan);
    }
    // The good entries of a list with bad ones are still looked at: every problem is listed.
    std::vector<std::string> shots;
    stringList(p, ptr, "shots", false, shots);
    for (size_t i = 0; i < shots.size(); ++i) {
      if (!shots[i].empty()) use(shots[i], ptr + "/shots/" + std::to_string(i), false, false, plan);
    }
    if (p.contains("keys")) checkKeys(p["keys"], ptr + "/keys", plan);
    // The plan is moved only now, after groups, shots and keys have added their clips to it.
    plans_.push_back(std::move(plan));
  }

  // The piano's samples: {"clip": path, "root": MIDI note 0..127} each; clips of any length.
  void checkKeys(const json& keys, const std::string& ptr, PresetPlan& plan) {
    if (!keys.is_array()) return error(ptr, "\"keys\" must be a list of {\"clip\", \"root\"} entries, not " + kind(keys));
    for (size_t i = 0; i < keys.size(); ++i) {
      const json& k = keys[i];
      const std::string kp = ptr + "/" + std::to_string(i);
      if (!k.is_object()) {
        error(kp, "a keys entry must be an object with a \"clip\" and its \"root\" note, not " + kind(k));
        continue;
      }
      // A bad root does not end the entry, so its clip is still checked. A wrong root is reported
      // at its value, a missing one at the entry.
      if (!k.contains("root") || !k["root"].is_number_integer() || k["root"].get<int64_t>() < 0 ||
          k["root"].get<int64_t>() > 127)
        error(k.contains("root") ? kp + "/root" : kp, "\"root\" must be the MIDI note of the sample, 0 to 127");
      if (!k.contains("clip") || !k["clip"].is_string() || k["clip"].get<std::string>().empty()) {
        error(k.contains("clip") ? kp + "/clip" : kp, "\"clip\" must be the path of the sample");
        continue;
      }
      // Not a loop, so its length is free, but its samples still count towards the preset's total.
      use(k["clip"].get<std::string>(), kp + "/clip", false, false, plan);
    }
  }

  // Gives each entry a group index, by name or by place, and notes its clips. Problems in one
  // entry do not keep the others from being checked.
  void checkGroups(const json& groups, const std::string& ptr, PresetPlan& plan) {
    if (groups.size() != Preset::kGroups)
      error(ptr, "has " + std::to_string(groups.size()) + " groups; a preset needs seven (" + kGroupList + ")");
    // The indices met so far. A repeated group is reported, yet its clips are still looked at.
    std::set<int> seen;
    for (size_t i = 0; i < groups.size(); ++i) {
      const json& g = groups[i];
      const std::string gp = ptr + "/" + std::to_string(i);
      if (!g.is_object()) {
        error(gp, "a group must be an object, not " + kind(g));
        continue;
      }
      // As the manifest reader does: by name, else by position.
      int index = static_cast<int>(i) < Preset::kGroups ? static_cast<int>(i) : -1;
      if (g.contains("group")) {
        if (!g["group"].is_string()) {
          error(gp + "/group", "\"group\" must be a string, not " + kind(g["group"]));
          continue;
        }
        index = PresetManifest::groupIndex(g["group"].get<std::string>());
        if (index < 0) {
          error(gp + "/group", "unknown group \"" + g["group"].get<std::string>() + "\"; the groups are " + kGroupList);
          continue;
        }
      }
      // An entry without a name beyond the last group has no index; the wrong count was already
      // reported above.
      if (index < 0) continue;
      if (!seen.insert(index).second) error(gp, "a second entry for one group; each group is listed once");
      std::vector<std::string> clips, pads;
      const bool clipsOk = stringList(g, gp, "clips", true, clips);
      const bool padsOk = stringList(g, gp, "pads", true, pads);
      // Compared only when both lists are good, so a missing list is not reported again as a wrong
      // count.
      if (clipsOk && padsOk && clips.size() != pads.size())
        error(gp, "has " + std::to_string(clips.size()) + " clips and " + std::to_string(pads.size()) +
                      " pads; each pad plays one clip");
      if (clipsOk && index == 0 && clips.empty())
        error(gp + "/clips", "the beat group needs at least one clip: its first is the master loop");
      // `c` is the place in the manifest's list as well, which lets a message point at the clip's
      // own entry.
      for (size_t c = 0; c < clips.size(); ++c) {
        if (!clips[c].empty()) use(clips[c], gp + "/clips/" + std::to_string(c), true, index == 0 && c == 0, plan);
      }
    }
  }

  // A demo that is not there is only a warning, since the pack works without it; one that resolves
  // to a place pathProblem refuses is an error.
  void checkDemos(const json& demos) {
    if (!demos.is_array()) return error("/demos", "\"demos\" must be a list, not " + kind(demos));
    for (size_t i = 0; i < demos.size(); ++i) {
      const std::string dp = "/demos/" + std::to_string(i);
      const json& d = demos[i];
      if (!d.is_object() || !d.contains("path") || !d["path"].is_string() ||
          (d.contains("name") && !d["name"].is_string())) {
        error(dp, "a demo must be an object with a \"path\" string and a \"name\" string");
        continue;
      }
      const std::string path = d["path"].get<std::string>();
      // A path with ".." is not resolved at all and is reported like a missing file.
      const std::string file = leavesFolder(path) ? "" : res_->resolve(path);
      if (file.empty())
        warning(dp + "/path", "no such file in the pack: " + path + " (the demo is left out)");
      else if (std::string why = outside(file); !why.empty())
        error(dp + "/path", "the demo " + path + " " + why);
    }
  }

  // Adds a clip to the plan and the facts only after every test has passed, so the measuring step
  // opens none that were refused here.
  void use(const std::string& path, const std::string& pointer, bool loop, bool firstBeat, PresetPlan& plan) {
    if (leavesFolder(path)) return error(pointer, "the path " + path + " must stay inside the pack folder");
    std::string file = res_->resolve(path);
    // symlink_status does not follow a link, so a link whose target is gone still counts as
    // present below and gets its message from outside().
    std::error_code ec;
    // Something under the name that is no file (a pipe, a device) is named for what it is.
    if (file.empty() && fs::exists(fs::symlink_status(folder_ / path, ec))) file = (folder_ / path).string();
    if (file.empty()) return error(pointer, "no such file in the pack: " + path);
    // Resolved through every link before anything opens it: a clip linked to a file outside the
    // pack (or to a pipe or a device) is refused here, never read.
    if (std::string why = outside(file); !why.empty()) return error(pointer, "the clip " + path + " " + why);
    plan.clips.push_back({file, pointer, loop, firstBeat});
    // An existing entry is left as it is, so a file used by several pads or presets has one set of
    // facts.
    facts_.emplace(file, ClipFacts{});
  }

  // Measures the noted files on up to eight threads, this one included. No lock is needed: the map
  // does not change meanwhile, each index goes to one thread, which writes only that entry, and
  // the report is touched again only after the join.
  void examineClips() {
    // Pointers into the map let the threads pick an entry by number; map nodes stay where they
    // are.
    std::vector<std::pair<const std::string, ClipFacts>*> jobs;
    for (auto& entry : facts_) jobs.push_back(&entry);
    report_.clips = static_cast<int>(jobs.size());
    std::atomic<size_t> next{0};
    const bool decode = depth_ == PackCheck::Depth::Decode;
    auto work = [&] {
      // The atomic counter hands out each index once, so a thread that gets short clips simply
      // takes more of them.
      for (size_t k = next++; k < jobs.size(); k = next++) {
        const std::string& file = jobs[k]->first;
        ClipFacts& f = jobs[k]->second;
        if (decode) {
          // A new budget of one clip's limit for each file, so files do not share an allowance;
          // the preset's total is checked in checkLengths().
          qv::DecodeBudget unlimited(Preset::kClipSamples);
          qv::DecodeResult r = Preset::decodeFile(file, unlimited);
          f.error = r.error;
          if (r.clip) {
            f.frames = r.clip->frames();
            f.channels = r.clip->channels();
            f.rate = r.clip->rate();
            f.exact = true;
          }
        } else {
          // A probe may give an inexact length; `exact` then keeps the clip out of the length
          // comparison.
          qv::AudioProbe p = qv::AudioDecoder::probeFile(file);
          f = {p.frames, p.channels, p.rate, p.exactLength, p.error};
          if (p.ok() && p.frames * p.channels > Preset::kClipSamples)
            f.error = "decodes to " + mib(p.frames * p.channels) + ", more than the " + mib(Preset::kClipSamples) +
                      " a clip may take";
        }
      }
    };
    // hardware_concurrency() may answer 0, hence the floor of 1. Three clips on a 16-thread
    // machine give 3: two threads are started and this one works too. Without clips none is
    // started and work() returns at once.
    const size_t threads = std::min<size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Reported in the map's path order, so the list does not depend on which thread finished
    // first.
    for (const auto& [file, f] : facts_) {
      if (!f.error.empty()) fileError(file, f.error);
    }
  }

  // Judges one preset by the measured facts: each loop's length against what tempo and bars give
  // or, failing those, against the master loop, and the sum of its clips against the preset's
  // limit.
  void checkLengths(const PresetPlan& plan) {
    // Stays null when no beat clip was accepted; without tempo and bars the loops are then not
    // compared.
    const ClipFacts* first = nullptr;
    std::string firstFile;
    for (const ClipUse& c : plan.clips) {
      if (c.firstBeat) {
        first = &facts_.at(c.file);
        firstFile = c.file;
      }
    }
    const bool fromTempo = plan.bars && plan.bpm;
    std::set<std::string> counted;
    int64_t total = 0;
    for (const ClipUse& c : plan.clips) {
      const ClipFacts& f = facts_.at(c.file);
      // A clip with an error was already reported by examineClips().
      if (!f.error.empty() || f.rate <= 0) continue;
      // A file that several pads play counts once towards the total.
      if (counted.insert(c.file).second) total += f.frames * f.channels;
      if (!c.loop || !f.exact) continue;
      if (fromTempo) {
        // A bar is four beats, so it lasts 240 / bpm seconds. Four bars at 120 BPM are 8 seconds,
        // or 352800 frames at 44100 Hz.
        const auto expected = std::llround(*plan.bars * 240.0 * f.rate / *plan.bpm);
        // One frame either way is allowed for rounding.
        if (std::llabs(f.frames - expected) > 1)
          fileError(c.file, "is " + std::to_string(f.frames) + " frames long; " + std::to_string(*plan.bars) +
                                (*plan.bars == 1 ? " bar at " : " bars at ") + trim(*plan.bpm) + " BPM are " + std::to_string(expected) + " frames at " +
                                std::to_string(f.rate) + " Hz");
      } else if (first && first->error.empty() && first->exact && first->rate > 0 && c.file != firstFile) {
        // Scaled by the sample rates, so equal durations match: a master of 441000 frames at 44100
        // Hz expects 480000 frames from a loop at 48000 Hz.
        const auto expected = std::llround(double(first->frames) * f.rate / first->rate);
        if (std::llabs(f.frames - expected) > 1)
          fileError(c.file, "is " + std::to_string(f.frames) + " frames long, the master loop " + firstFile + " " +
                                std::to_string(first->frames) + ": every loop of a preset has its length");
      }
    }
    if (total > Preset::kPresetSamples)
      error(plan.pointer, "its clips decode to " + mib(total) + ", more than the " + mib(Preset::kPresetSamples) +
                              " a preset may take");
  }

  // A value as the manifest has it, short enough for one line (and never throwing on a string
  // that is not UTF-8).
  static std::string shown(const json& v) {
    std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
    // 37 bytes and three dots make 40 again.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
  }

  static bool wholeIn(const json& v, int64_t lo, int64_t hi) {
    // The library keeps non-negative numbers from a text as unsigned. Comparing them unsigned
    // keeps one above the int64_t range from turning negative, and a negative `lo` is raised to 0
    // before its cast.
    if (v.is_number_unsigned()) return v.get<uint64_t>() >= uint64_t(std::max<int64_t>(lo, 0)) && v.get<uint64_t>() <= uint64_t(hi);
    // A number written with a fraction, even 4.0, is not an integer here and fails.
    return v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
  }

  // to_string writes six decimals; the trailing zeros go, then a bare point: 92.500000 becomes
  // "92.5" and 120.000000 becomes "120".
  static std::string trim(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  fs::path folder_;
  fs::path root_;  // folder_ with every link resolved
  PackCheck::Depth depth_;
  // Owned by the caller and must outlive the checker.
  PackReport& report_;
  std::unique_ptr<qv::Resources> res_;
  std::string manifestFile_;
  std::string text_;
  std::unique_ptr<JsonLocator> locator_;
  // One for each preset that is an object, kept until the clips have been measured.
  std::vector<PresetPlan> plans_;
  // Keyed by resolved path. Entries are added by use() and filled in by examineClips().
  std::map<std::string, ClipFacts> facts_;
};

}  // namespace

// The checker lives for this call only; problems it finds come back in the report, not as a return
// code.
PackReport PackCheck::run(const fs::path& folder, Depth depth) {
  PackReport report;
  Checker(folder, depth, report).run();
  return report;
}

}  // namespace qv::app
