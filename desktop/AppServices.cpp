/*
 * Builds the services a run needs from its options, then lends them to a runtime and stops the
 * audio before anything is freed. The constructor's order matters, because later steps use earlier
 * ones: the text table is read through the resources, and the audio output is opened with the
 * settings store. attach() hands over raw pointers and callbacks that capture this object, so the
 * runtime has to be destroyed first, as AppHost's destructor does.
 */
#include "desktop/AppServices.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "desktop/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/ui/SpriteCatalog.h"

namespace qv::desktop {

AppServices::AppServices(const Options& options, bool offlineAudio) {
  std::error_code ec;
  // A folder that already exists sets no error. A failure is only logged, and construction goes
  // on.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) log::error("cannot create the data folder " + options.dataDir.string() + ": " + ec.message());
  settings_ = std::make_unique<Settings>(Settings::fileIn(options.dataDir));
  resources_ = std::make_unique<Resources>(options.assetsDir);
  web_ = std::make_unique<WebRequests>();
  bridge_ = std::make_unique<Bridge>(options.dataDir);
  sprites_ = std::make_unique<render::AtlasCatalog>(options.assetsDir);
  if (auto table = resources_->text("KitLocalization")) {
    kitText_.loadCsv(*table);
  } else {
    log::warning("the interface kit's text table KitLocalization is missing from the assets");
  }
  if (!options.pack.empty()) soundPack_ = std::make_unique<app::SoundPack>(options.pack);
  // Needs settings_ to exist by now. The result carries both the engine and the output switch, and
  // each moves into its own member.
  auto audio = openStoredAudioOutput(options, offlineAudio, *settings_);
  audio_ = std::move(audio.engine);
  outputs_ = std::move(audio.outputs);
  // A run that was not given a seed says which one it drew, so it can be repeated.
  random_ = std::make_unique<RandomSource>(options.seed ? *options.seed : RandomSource::freshSeed());
  if (!options.seed) log::info("random seed " + std::to_string(random_->seed()));
  // A window run opens MIDI; a test, a script or a render touches no MIDI system unasked.
  const bool windowRun = !options.headless && options.out.empty() && options.script.empty();
  // Naming a port counts as asking: a scripted run with only midiIn set has windowRun false but
  // asked true, so it opens MIDI.
  const bool asked = options.midi || !options.midiIn.empty() || !options.midiOut.empty();
  if (windowRun || asked) {
    midi_ = std::make_unique<midi::MidiPorts>(
        midi::MidiPorts::Options{.input = options.midiIn, .output = options.midiOut, .asked = asked});
    midi_->open();
  }
}

AppServices::~AppServices() {
  // The audio device stops before the clips and voices it reads go away.
  outputs_.reset();
  // This only stops the engine; audio_ itself is freed with the other members, after this body
  // ends.
  if (audio_) audio_->stop();
}

void AppServices::attach(Runtime& runtime) {
  runtime.services().set<Settings>(settings_.get());
  runtime.services().set<Resources>(resources_.get());
  runtime.services().set<WebRequests>(web_.get());
  runtime.services().set<Bridge>(bridge_.get());
  bindAudioEngine(runtime, *audio_);
  runtime.services().set<OutputSwitch>(outputs_.get());
  runtime.app().setUrlOpener([this](const std::string& url) { bridge_->openUrl(url); });
  runtime.services().set<ui::SpriteCatalog>(sprites_.get());
  runtime.services().set<ui::Localization>(&kitText_);
  runtime.services().set<app::SoundPack>(soundPack_.get());
  runtime.services().set<RandomSource>(random_.get());
  // Null when the constructor opened no MIDI, so users must check the pointer, as
  // AppHost::sleepWhileIdle does.
  runtime.services().set<midi::MidiPorts>(midi_.get());
  runtime.addStage(Runtime::Stage::FrameStart, [this] { web_->poll(); });
}

}  // namespace qv::desktop
