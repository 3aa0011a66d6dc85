// Everything the runtime offers the app as services, made in the right order and torn down
// after the runtime: stored settings, resources, web requests, the platform bridge and the
// audio engine with its output switch, the sprite sizes of the atlas, the interface kit's text
// table and the source of random choices (seeded from --seed, or a fresh seed that is
// logged), and the MIDI ports when the run opens them. Main thread.
#pragma once

#include <memory>

#include "app/loops/SoundPack.h"
#include "desktop/Options.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputSwitch.h"
#include "platform/bridge/Bridge.h"
#include "platform/engine/RandomSource.h"
#include "platform/engine/Runtime.h"
#include "platform/midi/MidiPorts.h"
#include "platform/net/WebRequests.h"
#include "platform/render/AtlasCatalog.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Localization.h"

namespace qv::desktop {

class AppServices {
 public:
  AppServices(const Options& options, bool offlineAudio);
  ~AppServices();

  // Registers the services and the per-frame audio and web polling on the runtime.
  void attach(Runtime& runtime);

  Settings& settings() { return *settings_; }
  Resources& resources() { return *resources_; }
  AudioEngine& audio() { return *audio_; }
  // Moves the engine to another output (the settings area's AUDIO row).
  OutputSwitch& outputs() { return *outputs_; }
  WebRequests& web() { return *web_; }
  Bridge& bridge() { return *bridge_; }
  RandomSource& random() { return *random_; }

 private:
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<WebRequests> web_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<OutputSwitch> outputs_;
  std::unique_ptr<render::AtlasCatalog> sprites_;
  ui::Localization kitText_;
  std::unique_ptr<app::SoundPack> soundPack_;  // only with --pack
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<midi::MidiPorts> midi_;  // only when MIDI was asked for
};

}  // namespace qv::desktop
