// The calls between the own-sounds components and the rest of the app:
//
//   own sounds -> shell        the file browser's back-key actions (ownsounds::backKey())
//                              go onto BackButton's stack
//   loop engine -> own sounds  the transport pauses and resumes the microphone pads (micPause:
//                              a pause also ends a take in progress), the full reset stops
//                              them and their takes (micStop); the import group's pad
//                              presses reach its iTunes (importBrowse, importPadDown,
//                              importPressState, importPlay)
//   own sounds -> loop engine  iTunes stores its clips in the import group's Player
//                              (connectImportGroup)
//
// Main thread.
#pragma once

class Player;
class iTunes;

namespace qv::app::wiring {

void installOwnSounds();
// Gives the loader on the import group its way into the group's Player.
void connectImportGroup(Player& player, iTunes& loader);

}  // namespace qv::app::wiring
