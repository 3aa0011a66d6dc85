// libFuzzer target for what the import pads read before decoding, and the media-library texts:
// a file's WAV chunks, a playlist's text form and a property list. Any bytes must give an
// answer, never a crash or a read past the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/ownsounds/ImportCheck.h"
#include "app/ownsounds/MediaPlayerPlaylist.h"
#include "app/ownsounds/ParsePlist.h"

using namespace qv::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  volatile int64_t bytes = ownsounds::wavDataBytes(std::span<const uint8_t>(data, size));
  (void)bytes;
  const std::string text(reinterpret_cast<const char*>(data), size);
  volatile size_t id = MediaPlayerPlaylist::playlistFromString(text).playlistId.size();
  (void)id;
  volatile size_t keys = ParsePlist::parse(text).size();
  (void)keys;
  return 0;
}
