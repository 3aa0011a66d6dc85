// How the process's heap holds decoded audio. A preset's clips are tens of blocks of a few
// megabytes each, allocated on the decoding threads and freed on others. Left to glibc's
// defaults, a freed clip raises the size from which blocks get a mapping of their own (up to
// 32 MiB), so later clips land in the decoding threads' arenas, and what a dropped preset
// frees there stays resident. mapLargeBlocks() fixes that size, so every clip has its own
// mapping and its memory goes back to the system as soon as the clip is freed.
//
// Threads: mapLargeBlocks on the main thread before decoding threads start (calling it again
// does nothing); returnFreed on any thread but the audio thread (it takes the heap's locks).
#pragma once

class ClipMemory {
 public:
  // Blocks from this size on are mapped on their own: well below any clip worth keeping
  // (a second of stereo 16-bit audio is 172 KiB), well above the decoder's working buffers.
  static constexpr int kMappedFrom = 256 * 1024;

  static void mapLargeBlocks();
  // Gives the free memory the heap still holds back to the system (after a preset's clips
  // were freed: what smaller blocks they left in the arenas).
  static void returnFreed();
};
