// The main scene's audio mixer: the groups the `Mixer` component routes between and the
// parameters it writes, built under the engine's master group.
//
//   Master
//   └── "Main"      pitch shifter ("Pitch"), room reverb ("RoomLevel" on its room level)
//       ├── "Plain"    m[0], no effect
//       ├── "LowPass"  m[1], low-pass ("Cut", "Res")
//       ├── "HiPass"   m[2], high-pass ("HiCut", "HiRes")
//       ├── "Delay"    m[3], echo ("Delay", "Decay")
//       └── "Reverb"   m[4], reverb ("Rev" on its tail, "Refl" on its reflections)
//
// The four effect groups are children of "Main", so whichever one the voices go to, the
// transpose and the room stay on. A second build (the scene loaded again) finds the groups
// and the exposed names already there and reuses them. Main thread, while a scene is built.
#pragma once

class Mixer;
namespace qv::audio {
class EngineMixer;
}

namespace qv::scenes {

struct MixerGroups {
  int main = -1;
  int slots[5] = {-1, -1, -1, -1, -1};
};

// Builds (or finds) the layout on `mixer`; returns the group ids.
MixerGroups buildMixerLayout(qv::audio::EngineMixer& mixer);

// Puts the groups into the component: `main`, `m` and `him` (the same groups as `m`).
void wireMixer(::Mixer& component, const MixerGroups& groups);

// The reverb group's own levels: the XY pad's reverb corner ("Rev" and "Refl" at their top of
// 2000 mB, ten times the gain) would lift the tail far over the dry mix; the group's room
// level and dry level keep that corner at or below the dry level.
inline constexpr float kReverbGroupRoomMb = -2600;
inline constexpr float kReverbGroupDryMb = -300;

}  // namespace qv::scenes
