// Objects the executable adds beside the scenes and keeps across scene loads: "Services"
// (the internet reachability probe and the notification wrapper) and, with --console,
// "Console" (the developer console). Main thread, before the first scene loads.
#pragma once

#include "app/services/ProbeSettings.h"
#include "desktop/Options.h"

namespace qv {
class Runtime;
}

namespace qv::desktop {

// Whether this run may probe: never headless, scripted or with --no-probe, unless
// --probe-url names a target (--no-probe still wins).
app::ProbeSettings probeSettingsFor(const Options& options, bool windowed);

void addKeptObjects(Runtime& runtime, const Options& options);

}  // namespace qv::desktop
