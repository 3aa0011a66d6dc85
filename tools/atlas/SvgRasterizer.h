// Rasterises one SVG drawing to a PNG of an exact size with librsvg's rsvg-convert, run as a
// child process (no shell, so file names may hold blanks). Build-time tool code;
// single-threaded.
#pragma once

#include <filesystem>
#include <string>

namespace qv::atlas {

class SvgRasterizer {
 public:
  explicit SvgRasterizer(std::string rsvgConvert) : program_(std::move(rsvgConvert)) {}

  // Writes `png`; false (with `error`) when the program fails or writes nothing.
  bool rasterize(const std::filesystem::path& svg, int width, int height, const std::filesystem::path& png,
                 std::string& error) const;

 private:
  std::string program_;
};

}  // namespace qv::atlas
