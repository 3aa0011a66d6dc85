// libFuzzer target: checking a sound pack folder (--pack, --check-pack), manifest and folder
// both from the input. The input is the manifest's text, then optionally a NUL byte and the
// folder's entries, one a line: "<kind> <path below the pack>", the kind one of
//   wav       a tiny valid WAV clip          junk   bytes that are no audio
//   dir       a folder                       fifo   a named pipe
//   out       a link to a file outside the pack
//   in        a link to the pack's first wav  loop  a link to itself
// so the fuzzer reaches the path checks (links, pipes, folders under a clip's name) as well as
// the manifest's values. The folder is made afresh for every input.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/loops/PackCheck.h"
#include "platform/log/Log.h"

using namespace qv::app;

namespace {

namespace fs = std::filesystem;

std::string tinyWav() {
  auto le = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const uint32_t frames = 64, rate = 8000;
  std::string w = "RIFF";
  le(w, 36 + frames * 2, 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);
  le(w, 1, 2);
  le(w, rate, 4);
  le(w, rate * 2, 4);
  le(w, 2, 2);
  le(w, 16, 2);
  w += "data";
  le(w, frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) le(w, (i * 997) & 0x3fff, 2);
  return w;
}

// A path the fuzzer may create: relative, below the pack, of sane length.
bool usable(const std::string& path) {
  if (path.empty() || path.size() > 80 || path[0] == '/') return false;
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

struct Sandbox {
  fs::path top;
  fs::path pack;
  fs::path outside;
  Sandbox() {
    char templ[] = "/tmp/quorvel-packfuzz-XXXXXX";
    if (!::mkdtemp(templ)) __builtin_trap();
    top = templ;
    pack = top / "pack";
    outside = top / "outside.wav";
    std::ofstream(outside, std::ios::binary) << tinyWav();
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (qv::log::setStderr(false), true);
  (void)quiet;
  static Sandbox box;
  static const std::string wav = tinyWav();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string manifest = input.substr(0, split);

  std::error_code ec;
  fs::remove_all(box.pack, ec);
  fs::create_directories(box.pack / "Audio", ec);
  std::ofstream(box.pack / "presets.json", std::ios::binary) << manifest;
  std::string firstWav;
  if (split != std::string::npos) {
    size_t at = split + 1;
    int entries = 0;
    while (at < input.size() && entries++ < 32) {
      size_t end = input.find('\n', at);
      if (end == std::string::npos) end = input.size();
      const std::string line = input.substr(at, end - at);
      at = end + 1;
      const size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      const std::string kind = line.substr(0, space), path = line.substr(space + 1);
      if (!usable(path)) continue;
      const fs::path target = box.pack / path;
      fs::create_directories(target.parent_path(), ec);
      if (fs::exists(fs::symlink_status(target, ec))) continue;
      if (kind == "wav") {
        std::ofstream(target, std::ios::binary) << wav;
        if (firstWav.empty()) firstWav = target.string();
      } else if (kind == "junk") {
        std::ofstream(target, std::ios::binary) << "RIFF junk " << path;
      } else if (kind == "dir") {
        fs::create_directories(target, ec);
      } else if (kind == "fifo") {
        ::mkfifo(target.c_str(), 0600);
      } else if (kind == "out") {
        fs::create_symlink(box.outside, target, ec);
      } else if (kind == "in" && !firstWav.empty()) {
        fs::create_symlink(firstWav, target, ec);
      } else if (kind == "loop") {
        fs::create_symlink(target, target, ec);
      }
    }
  }
  PackReport report = PackCheck::run(box.pack, PackCheck::Depth::Headers);
  // A report always says why a pack cannot be loaded.
  if (!report.loadable() && report.firstError() == nullptr) __builtin_trap();
  for (const PackProblem& p : report.problems()) {
    if (p.message.empty() || p.file.empty()) __builtin_trap();
  }
  return 0;
}
