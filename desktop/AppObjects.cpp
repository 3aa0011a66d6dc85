#include "desktop/AppObjects.h"

#include "app/services/InternetStatus.h"
#include "app/services/PushNotificationsWrapper.h"
#include "app/shell/Cons.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::desktop {

app::ProbeSettings probeSettingsFor(const Options& options, bool windowed) {
  app::ProbeSettings s;
  s.url = options.probeUrl;
  // Runs without a window and scripted runs are tests and renders: they must not depend on,
  // or reach out to, the network unless asked to.
  s.enabled = !options.noProbe && (!options.probeUrl.empty() || (windowed && options.script.empty()));
  return s;
}

void addKeptObjects(Runtime& runtime, const Options& options) {
  // The console comes first so that it shows the services' own lines too.
  if (options.console) {
    Object* console = runtime.createObject("Console");
    console->dontDestroyOnLoad();
    console->addComponent<Cons>();
  }
  Object* services = runtime.createObject("Services");
  services->dontDestroyOnLoad();
  services->addComponent<InternetStatus>();
  services->addComponent<PushNotificationsWrapper>();
}

}  // namespace qv::desktop
