#include "platform/ui/LineBreaks.h"

#include <linebreak.h>

#include <mutex>

namespace qv::ui {

std::vector<std::string_view> LineBreaks::pieces(std::string_view paragraph) {
  std::vector<std::string_view> out;
  if (paragraph.empty()) return out;
  // The library builds its tables once; the first call from any thread does it.
  static std::once_flag ready;
  std::call_once(ready, [] { init_linebreak(); });
  std::vector<char> breaks(paragraph.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(paragraph.data()), paragraph.size(), nullptr,
                      breaks.data());
  size_t start = 0;
  for (size_t i = 0; i + 1 < paragraph.size(); ++i) {
    // A break opportunity is reported on the last byte of the character it follows.
    if (breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK) {
      out.push_back(paragraph.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  out.push_back(paragraph.substr(start));
  return out;
}

std::string_view LineBreaks::trimEnd(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

}  // namespace qv::ui
