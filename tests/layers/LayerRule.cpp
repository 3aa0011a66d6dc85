/*
 * Checks the layering of a source tree by reading its include lines as plain text, without
 * preprocessing, so an include inside a disabled #if counts as well. Each include found under a
 * layer's folder is split into layer and folder at both ends and held against the layer rule
 * first, then the app rules. Edges between platform folders are gathered on the way and searched
 * for cycles only once all files are read.
 */
#include "tests/layers/LayerRule.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace qv::layers {
namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to the root
  int line = 0;
  std::string target;  // as written: "platform/audio/Clip.h"
};

// The first two parts of a relative path: {"app", "loops"}.
std::pair<std::string, std::string> folderOf(const std::string& path) {
  // "app/loops/Player.h" gives {"app", "loops"} and "app/Main.h" gives {"app", ""}. A bare
  // "Clip.h" gives {"Clip.h", ""}, which matches no layer, so the caller skips it.
  const auto slash = path.find('/');
  if (slash == std::string::npos) return {path, ""};
  const auto next = path.find('/', slash + 1);
  return {path.substr(0, slash), next == std::string::npos ? "" : path.substr(slash + 1, next - slash - 1)};
}

// The file of a line `#include "file"` (spaces allowed around the hash), else "".
std::string quotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  // The next character must be the quote: this turns away <vector> as well as longer directives
  // that merely begin with "include".
  const size_t open = line.find_first_not_of(" \t", i + 7);
  if (open == std::string::npos || line[open] != '"') return {};
  const size_t close = line.find('"', open + 1);
  return close == std::string::npos ? std::string{} : line.substr(open + 1, close - open - 1);
}

std::vector<Include> includesUnder(const fs::path& root, const std::string& top) {
  std::vector<Include> out;
  const fs::path dir = root / top;
  // A tree may lack some layers; a missing one simply adds no includes.
  if (!fs::is_directory(dir)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      // Counts every line, blank ones too, so the reported number is the one an editor shows,
      // starting at 1.
      ++number;
      const std::string target = quotedInclude(text);
      // generic_string() writes forward slashes on every platform, which folderOf() relies on.
      if (!target.empty()) out.push_back({fs::relative(entry.path(), root).generic_string(), number, target});
    }
  }
  return out;
}

std::string where(const Include& inc) { return inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target; }

}  // namespace

std::vector<std::string> layerViolations(const fs::path& root) {
  std::vector<std::string> out;
  // Which layers each may reach: a layer includes its own and those below it only.
  const std::map<std::string, std::set<std::string>> below{
      {"platform", {"platform"}},
      {"app", {"app", "platform"}},
      {"scenes", {"scenes", "app", "platform"}},
  };
  std::map<std::string, std::set<std::string>> platformGraph;
  std::map<std::pair<std::string, std::string>, Include> firstEdge;
  for (const auto& [layer, allowed] : below) {
    for (const Include& inc : includesUnder(root, layer)) {
      const auto [targetLayer, targetFolder] = folderOf(inc.target);
      // desktop has no entry in the map, so its own files are not read, but it is known as a
      // target: the check below then refuses it to every layer.
      const bool ours = below.count(targetLayer) || targetLayer == "desktop";
      if (!ours) continue;  // a library's header, or a file beside this one
      if (!allowed.count(targetLayer)) {
        out.push_back(where(inc) + ": " + layer + "/ may not include " + targetLayer + "/");
        // An upward include gets this one message and skips the folder rules.
        continue;
      }
      const auto [ownLayer, ownFolder] = folderOf(inc.file);
      if (layer == "app" && targetLayer == "app" && ownFolder == "common" && targetFolder != "common")
        out.push_back(where(inc) + ": app/common, which every subsystem may use, includes only the platform");
      else if (layer == "app" && targetLayer == "app" && ownFolder != "wiring" && targetFolder != ownFolder &&
               targetFolder != "common")
        out.push_back(where(inc) + ": the app subsystem " + ownFolder + " may not include the subsystem " +
                      targetFolder + " (calls between subsystems go through app/wiring)");
      // A separate test, not another else: app/loops including app/wiring gets both the subsystem
      // message and this one.
      if (layer == "app" && targetLayer == "app" && targetFolder == "wiring" && ownFolder != "wiring")
        out.push_back(where(inc) + ": app/wiring sits above every subsystem");
      // Includes within one folder are left out, or that folder would count as a cycle with
      // itself.
      if (layer == "platform" && targetLayer == "platform" && targetFolder != ownFolder) {
        platformGraph[ownFolder].insert(targetFolder);
        // emplace keeps the first include seen for a pair of folders, and that is the one a cycle
        // message names.
        firstEdge.emplace(std::pair{ownFolder, targetFolder}, inc);
      }
    }
  }
  // A cycle between platform folders: depth-first search, reporting the edge that closes it.
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    // The lookup adds an empty set for a folder that includes no other. That is harmless to the
    // loops in progress, because inserting into a std::map leaves its iterators and references
    // valid.
    for (const std::string& next : platformGraph[node]) {
      if (state[next] == 1) {
        std::string cycle;
        // The cycle is the part of the path from next onward. If audio includes log and log
        // includes audio, the search starts at audio and reports log's include, with
        // "platform/audio -> platform/log -> platform/audio".
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) cycle += "platform/" + *it + " -> ";
        out.push_back(where(firstEdge.at({node, next})) + ": closes the cycle " + cycle + "platform/" + next);
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    // A finished folder is not entered again, so each edge is looked at once. Not every possible
    // cycle is listed, but a graph that has one yields at least one message.
    state[node] = 2;
  };
  // Starts from each folder not yet reached, since the graph may fall into separate parts.
  for (const auto& [node, edges] : platformGraph)
    if (state[node] == 0) visit(node);
  return out;
}

}  // namespace qv::layers
