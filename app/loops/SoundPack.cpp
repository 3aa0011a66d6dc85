/*
 * Builds the main screen's presets from the chosen sound pack or from the app's own library, and
 * returns the text the screen shows about it. A pack goes through two gates: the check must find
 * it loadable, and its manifest must then yield at least one preset. Failing either leads to the
 * built-in library, so one call tries at most two sources, the pack first.
 */
#include "app/loops/SoundPack.h"

#include <memory>

#include "app/loops/PackCheck.h"
#include "app/loops/PresetManifest.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace qv::app {

SoundPack::Outcome SoundPack::buildPresets(qv::Runtime& rt, qv::Object& container) {
  Outcome out;
  if (const SoundPack* pack = rt.service<SoundPack>()) {
    const std::string folder = pack->folder().string();
    // Only headers are read here, so start-up stays quick; the clips are decoded when their
    // preset is loaded, as for the app's own library.
    PackReport report = PackCheck::run(pack->folder(), PackCheck::Depth::Headers);
    for (const PackProblem& p : report.problems()) {
      if (p.level == PackProblem::Level::Error)
        qv::log::error("sound pack: " + p.text());
      else
        qv::log::warning("sound pack: " + p.text());
    }
    if (report.loadable()) {
      auto files = std::make_shared<const qv::Resources>(pack->folder());
      std::optional<std::string> text = files->text("presets");
      const int added = text ? PresetManifest::build(rt, container, *text, files) : 0;
      if (added > 0) {
        qv::log::info("sound pack " + folder + ": " + std::to_string(added) + " presets, " +
                      std::to_string(report.clips) + " clips");
        out.fromPack = true;
        return out;
      }
      // A pack can pass its check and still add nothing. Adding the problem to the report puts it
      // into the error count and the screen detail below.
      report.add({PackProblem::Level::Error, folder, 0, 0, "its manifest gave no preset"});
    }
    qv::log::error("sound pack " + folder + " not loaded (" + std::to_string(report.errors()) +
                   (report.errors() == 1 ? " error" : " errors") + "); playing the built-in sounds");
    out.title = "SOUND PACK NOT LOADED \xC2\xB7 PLAYING THE BUILT-IN SOUNDS";
    if (const PackProblem* first = report.firstError()) out.detail = first->text();
    // With 3 errors the detail names the first and ends "(and 2 more: see the log)".
    if (report.errors() > 1)
      out.detail += " (and " + std::to_string(report.errors() - 1) + " more: see the log)";
  }
  // Reached without a pack as well as after a rejected one. If this fails too, its title and
  // detail replace the pack's.
  if (PresetManifest::buildFromAssets(rt, container) == 0) {
    const qv::Resources* assets = rt.service<qv::Resources>();
    out.title = "NO SOUNDS: THE APP'S SOUND LIBRARY IS MISSING";
    out.detail = "no usable presets.json in the assets folder" +
                 (assets ? " " + assets->folder().string() : std::string());
  }
  return out;
}

}  // namespace qv::app
