// What checking a sound pack found: one problem per entry, in the order found, each with the
// file it is about and, for the manifest, the line and column. Errors keep the pack from
// loading; warnings are worth a pack author's look but leave it playable.
//
// Any thread (plain data).
#pragma once

#include <string>
#include <vector>

namespace qv::app {

struct PackProblem {
  enum class Level { Error, Warning };
  Level level = Level::Error;
  std::string file;
  int line = 0;  // 0: not about a place in a text
  int column = 0;
  std::string message;

  // "pack/presets.json:3:14: error: ..." or "pack/Audio/a.flac: warning: ...".
  std::string text() const {
    std::string out = file;
    if (line > 0) {
      out += ':';
      out += std::to_string(line);
      out += ':';
      out += std::to_string(column);
    }
    out += level == Level::Error ? ": error: " : ": warning: ";
    out += message;
    return out;
  }
};

class PackReport {
 public:
  void add(PackProblem problem) { problems_.push_back(std::move(problem)); }
  const std::vector<PackProblem>& problems() const { return problems_; }

  int errors() const { return count(PackProblem::Level::Error); }
  int warnings() const { return count(PackProblem::Level::Warning); }
  bool loadable() const { return errors() == 0; }
  // The first error, or nullptr.
  const PackProblem* firstError() const {
    for (const PackProblem& p : problems_) {
      if (p.level == PackProblem::Level::Error) return &p;
    }
    return nullptr;
  }

  // What the pack holds, for the summary line of a good pack.
  int presets = 0;
  int clips = 0;

 private:
  int count(PackProblem::Level level) const {
    int n = 0;
    for (const PackProblem& p : problems_) n += p.level == level;
    return n;
  }

  std::vector<PackProblem> problems_;
};

}  // namespace qv::app
