/*
 * Turns a text of timed actions into pointer, key and drop events for the runtime's input. parse()
 * checks the whole text up front and leaves a time-sorted list; update(), run once a frame, walks
 * that list with next_ and pushes what is due. Gestures that span frames push their first event at
 * once and leave the rest in queued_ with a frame number. Objects are looked up by name only when
 * their action plays, so a script can name objects that do not exist yet at parse time. A runtime
 * failure sets failed_, which stops further actions but still lets queued events out.
 */
#include "platform/ui/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Collider.h"
#include "platform/ui/ObjectPath.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

namespace {

// The carriage return counts as blank because getline leaves it at the end of lines from CRLF
// files.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Accepts only a finite number that fills the whole string: "1.5" passes, while "1.5s", "+1" and
// "inf" do not. out may already be written when the result is false, so use it only after true.
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Splits at blanks without regard to quotes, so "My Button" gives two words. Actions whose object
// name may hold blanks therefore take the name from the raw arguments and use the words only for
// the numbers and keywords.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A name as written: quotes are removed when they enclose it.
std::string unquote(std::string s) {
  s = trim(s);
  // The size check keeps a lone quote character from being taken as both the opening and the
  // closing one.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Drops a comment: '#' at the start or after a blank, outside quotes.
std::string stripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // A '#' inside a word stays part of it, so "tap Item#2" keeps its full name while "tap Item
    // #2" is cut after Item.
    if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  }
  return line;
}

std::optional<PointerEvent::Kind> pointerKind(const std::string& word) {
  if (word == "down") return PointerEvent::Kind::Down;
  if (word == "move") return PointerEvent::Kind::Move;
  if (word == "up") return PointerEvent::Kind::Up;
  return std::nullopt;
}

// ASCII-style comparison by byte. The casts matter because tolower is undefined for negative char
// values, which bytes above 127 can be.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The name before the last `count` words of `args` (which are numbers or keywords).
std::string nameBefore(const std::string& args, int count) {
  // Cuts from the right, since the name itself may hold blanks: with count 2, "My Slider" 40 0
  // loses 0, then 40, and the remaining quoted text is unquoted to My Slider. Trimming after each
  // cut lets several blanks stand between words. Too few words give an empty name, which the
  // callers reject.
  std::string name = args;
  for (int k = 0; k < count; ++k) {
    size_t cut = name.find_last_of(" \t");
    name = cut == std::string::npos ? "" : trim(name.substr(0, cut));
  }
  return unquote(name);
}

}  // namespace

// The table is built once, on first use, and its string views point at literals, so callers may
// keep the reference and the names.
const std::vector<std::pair<std::string_view, Key>>& InputScript::keyAliases() {
  // The names people write for the keys the app uses; README's key table uses these.
  static const std::vector<std::pair<std::string_view, Key>> aliases = {
      {"Left", Key::LeftArrow},   {"Right", Key::RightArrow}, {"Up", Key::UpArrow},
      {"Down", Key::DownArrow},   {"Enter", Key::Return},     {"Esc", Key::Escape},
      {"Del", Key::Delete},       {"Shift", Key::LeftShift},  {"Ctrl", Key::LeftControl},
      {"Control", Key::LeftControl}, {"Alt", Key::LeftAlt},   {"PgUp", Key::PageUp},
      {"PgDn", Key::PageDown},
  };
  return aliases;
}

std::optional<Key> InputScript::keyNamed(std::string_view name) {
  // The engine's own names are tried first, so an alias can add a spelling but not change what an
  // existing one means.
  if (auto k = keyFromName(name)) return k;
  for (const auto& [alias, key] : keyAliases()) {
    if (equalsIgnoreCase(alias, name)) return key;
  }
  return std::nullopt;
}

double InputScript::nextActionTime() const {
  // While an action waits for its object it is still the next one, so the time returned then lies
  // in the past.
  return next_ < actions_.size() ? actions_[next_].at : std::numeric_limits<double>::infinity();
}

bool InputScript::parse(const std::string& text) {
  // Clears the playback state along with the actions, so a script object can be parsed again after
  // a run or a failure and starts from its first action.
  actions_.clear();
  queued_.clear();
  next_ = 0;
  waitingSince_ = -1;
  failed_ = false;
  error_.clear();
  // Editors on some systems start UTF-8 files with a byte-order mark.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Left in place, the mark would stick to the first line's time and make it fail as a number.
  std::istringstream in(text.compare(0, kBom.size(), kBom) == 0 ? text.substr(kBom.size()) : text);
  std::string raw;
  int lineNo = 0;
  // Returns false so that each check can end with "return bad(...)". Dropping the actions read so
  // far means a script with one malformed line plays nothing at all, rather than its first half.
  auto bad = [&](const std::string& why) {
    error_ = "input script line " + std::to_string(lineNo) + ": " + why;
    actions_.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(stripComment(raw));
    if (line.empty()) continue;
    // The line is already trimmed, so a blank found here has text on both sides and the action
    // word below cannot be empty.
    size_t sp1 = line.find_first_of(" \t");
    if (sp1 == std::string::npos) return bad("expected '<seconds> <action> ...', got \"" + line + "\"");
    Action a;
    a.line = lineNo;
    std::string when = line.substr(0, sp1);
    // Times count from the start of the scene clock, not from the previous line, so zero is
    // allowed and negative values are refused.
    if (!toNumber(when, a.at) || a.at < 0) {
      std::string msg = "\"";
      msg += when;
      msg += "\" is not a time in seconds";
      return bad(msg);
    }
    std::string rest = trim(line.substr(sp1));
    size_t sp2 = rest.find_first_of(" \t");
    std::string action = rest.substr(0, sp2);
    std::string args = sp2 == std::string::npos ? "" : trim(rest.substr(sp2));
    std::vector<std::string> words = split(args);
    if (action == "tap" || action == "press" || action == "release") {
      a.kind = action == "tap"     ? Action::Kind::Tap
               : action == "press" ? Action::Kind::Press
                                   : Action::Kind::Release;
      // The whole remainder is the name, so "tap Start Button" works without quotes.
      a.object = unquote(args);
      if (a.object.empty()) return bad(action + " needs an object name");
    } else if (action == "drag") {
      double dx = 0, dy = 0;
      // The numbers are read from the end because the name before them can be any number of words.
      // The size test must come first, as it keeps the indexing in range.
      if (words.size() < 3 || !toNumber(words[words.size() - 2], dx) || !toNumber(words.back(), dy)) {
        return bad("expected 'drag <object> <dx> <dy>'");
      }
      a.kind = Action::Kind::Drag;
      a.object = nameBefore(args, 2);
      a.xy = {static_cast<float>(dx), static_cast<float>(dy)};
      // The word count alone does not catch an empty quoted name: drag "" 1 2 has three words but
      // nothing left after unquoting.
      if (a.object.empty()) return bad("drag needs an object name");
    } else if (action == "wheel") {
      double notches = 0;
      if (words.size() < 2 || !toNumber(words.back(), notches)) return bad("expected 'wheel <object> <notches>'");
      a.kind = Action::Kind::Wheel;
      a.object = nameBefore(args, 1);
      // The notches travel in y; update() hands them on as the wheel amount, and x is unused.
      a.xy = {0, static_cast<float>(notches)};
      if (a.object.empty()) return bad("wheel needs an object name");
    } else if (action == "key") {
      // Exactly two words, so a key name cannot contain a blank.
      if (words.size() != 2 || (words[1] != "down" && words[1] != "up"))
        return bad("expected 'key <key-name> down|up'");
      std::optional<Key> k = keyNamed(words[0]);
      if (!k) return bad("unknown key \"" + words[0] + "\"");
      a.kind = Action::Kind::Key;
      a.key = *k;
      a.down = words[1] == "down";
    } else if (action == "pointer") {
      double x = 0, y = 0;
      if (words.size() != 3 || !toNumber(words[0], x) || !toNumber(words[1], y)) {
        return bad("expected 'pointer <x> <y> down|move|up'");
      }
      a.kind = Action::Kind::Pointer;
      a.xy = {static_cast<float>(x), static_cast<float>(y)};
      auto kind = pointerKind(words[2]);
      if (!kind) return bad("pointer event must be down, move or up, got \"" + words[2] + "\"");
      a.pointer = *kind;
    } else if (action == "pointer-on") {
      double fx = 0, fy = 0;
      const size_t n = words.size();
      if (n < 4 || !toNumber(words[n - 3], fx) || !toNumber(words[n - 2], fy)) {
        return bad("expected 'pointer-on <object> <fx> <fy> down|move|up'");
      }
      // Both ends are allowed, so the corners and edges of the rectangle can be addressed exactly.
      if (fx < -1 || fx > 1 || fy < -1 || fy > 1) {
        return bad("pointer-on places the point with fx and fy from -1 to 1, got " + words[n - 3] + " " +
                   words[n - 2]);
      }
      auto kind = pointerKind(words[n - 1]);
      if (!kind) return bad("pointer event must be down, move or up, got \"" + words[n - 1] + "\"");
      a.kind = Action::Kind::PointerOn;
      a.object = nameBefore(args, 3);
      a.xy = {static_cast<float>(fx), static_cast<float>(fy)};
      a.pointer = *kind;
      if (a.object.empty()) return bad("pointer-on needs an object name");
    } else if (action == "drop") {
      // The object is the first word (or a quoted name), the path all that follows.
      std::string name, path;
      // Here the name comes first and the path may hold blanks, so only quotes can give the name
      // blanks: "File Box" a b.txt yields the object File Box and the path a b.txt. A quote that
      // is never closed leaves both parts empty and ends in the error below.
      if (!args.empty() && args[0] == '"') {
        const size_t close = args.find('"', 1);
        if (close != std::string::npos) {
          name = args.substr(1, close - 1);
          path = trim(args.substr(close + 1));
        }
      } else {
        const size_t gap = args.find_first_of(" \t");
        name = args.substr(0, gap);
        path = gap == std::string::npos ? "" : trim(args.substr(gap));
      }
      if (name.empty() || path.empty()) return bad("expected 'drop <object> <path>'");
      a.kind = Action::Kind::Drop;
      a.object = name;
      a.path = path;
    } else {
      return bad("unknown action \"" + action + "\" (tap, press, release, drag, wheel, key, pointer, pointer-on, drop)");
    }
    actions_.push_back(std::move(a));
  }
  // Lines need not be in time order; equal times keep their order in the text.
  std::stable_sort(actions_.begin(), actions_.end(),
                   [](const Action& x, const Action& y) { return x.at < y.at; });
  return true;
}

bool InputScript::loadFile(const std::filesystem::path& path) {
  // Binary mode hands parse() the bytes as they are; it deals with carriage returns and the
  // byte-order mark itself. An empty file parses as a valid script without actions.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_ = "cannot open input script " + path.string();
    actions_.clear();
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str());
}

// For failures while playing, unlike parse errors, which only set error_. failed_ stays set until
// the next parse(), so the script does not resume.
void InputScript::fail(const std::string& message) {
  error_ = message;
  failed_ = true;
  log::error(message);
}

std::optional<Vec2> InputScript::pointOn(Runtime& rt, const Object& o, Vec2 f) {
  const Widget* w = o.getComponent<Widget>();
  UiRoot* root = UiRoot::find(rt);
  if (!w || !root) return std::nullopt;
  // The world rectangle has y up; -1 on y is its top edge.
  const Rect r = w->worldRect();
  // Adding 1 and halving maps -1..1 to 0..1 of the side. With left 100 and width 200, f.x = 0.5
  // gives 100 + 0.75 * 200 = 250; with top 300 and height 100, f.y = -0.5 gives 300 - 0.25 * 100 =
  // 275. Values outside the range are not clamped here; parse() refuses them for scripts.
  const Vec2 world{r.left + (f.x + 1) * 0.5f * r.width(), r.top - (f.y + 1) * 0.5f * r.height()};
  return root->worldToVirtual(world);
}

// Finds where on the screen an action lands. On false, fail() has already recorded and logged the
// reason, so callers just return.
bool InputScript::objectPoint(Runtime& rt, const Action& a, Vec2& screen) {
  Object* o = ObjectPath::find(rt, a.object);
  if (!o) {
    fail("input script line " + std::to_string(a.line) + ": no active object named \"" + a.object + "\"");
    return false;
  }
  UiRoot* root = UiRoot::find(rt);
  // pointer-on measures from the widget's rectangle even when the object also has a collider,
  // because its fractions refer to that rectangle.
  if (a.kind == Action::Kind::PointerOn) {
    auto virt = pointOn(rt, *o, a.xy);
    if (!virt) {
      fail("input script line " + std::to_string(a.line) + ": \"" + a.object +
           "\" has no rectangle on the screen for pointer-on");
      return false;
    }
    // root cannot be null here: pointOn() gives no value without an interface root.
    screen = root->virtualToScreen(*virt);
    return true;
  }
  // The touch area's centre, else the widget's, else the object's position.
  Vec2 world = o->worldPosition().xy();
  if (const Collider* c = o->getComponent<Collider>()) {
    world = c->worldCenter();
  } else if (const Widget* w = o->getComponent<Widget>()) {
    world = w->worldRect().center();
  }
  // Without an interface root there is no mapping, and world coordinates are used as screen
  // coordinates.
  screen = root ? root->worldToScreen({world.x, world.y, 0}) : world;
  return true;
}

void InputScript::update(Runtime& rt) {
  int64_t frame = rt.time().frameCount;
  Input& input = rt.input();
  // Events queued by earlier actions (tap releases, drag steps) that belong to this frame.
  for (auto it = queued_.begin(); it != queued_.end();) {
    // Runs before new actions and before any early return, so a tap's release goes out on time
    // even while the next action waits or after the script has failed. An entry whose frame has
    // already passed is sent too, not lost.
    if (it->frame <= frame) {
      input.pushPointer(it->event);
      it = queued_.erase(it);
    } else {
      ++it;
    }
  }
  // A microsecond of slack: frame times are sums of steps and "0.5" should mean the frame at 0.5 s.
  // The scene's clock, which a frame longer than maximumDeltaTime advances by only that much: a
  // slow frame stretches the script as it stretches the scene's own waits (the start scene's),
  // so an action never comes before what it acts on.
  double now = rt.time().time + 1e-6;
  UiRoot* root = UiRoot::find(rt);
  // Plays every action that is due, so several with equal or close times can land in one frame, in
  // list order.
  while (!failed_ && next_ < actions_.size() && actions_[next_].at <= now) {
    // An action whose object is not there yet (a scene still loading on a slow machine) waits
    // for it, and the actions after it with it, up to kObjectWaitSeconds; then it fails.
    if (!actions_[next_].object.empty() && !ObjectPath::find(rt, actions_[next_].object)) {
      // A negative value means no wait has begun. If the object is first missed at 2.0 s, the
      // action is held until about 3.0 s, then goes on to objectPoint(), whose own lookup reports
      // the missing object. Key and pointer actions name no object and so start no wait.
      if (waitingSince_ < 0) waitingSince_ = now;
      if (now - waitingSince_ < kObjectWaitSeconds) return;
    }
    // Reset for the next action, which gets its own full waiting time.
    waitingSince_ = -1;
    const Action& a = actions_[next_++];
    Vec2 p;
    switch (a.kind) {
      case Action::Kind::Tap:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Down, p});
        // The release uses the point computed now, so it stays where the press was even if the
        // object moves in between.
        queued_.push_back({frame + 1, {PointerEvent::Kind::Up, p}});
        break;
      case Action::Kind::Press:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Down, p});
        break;
      case Action::Kind::Release:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Up, p});
        break;
      case Action::Kind::Drag: {
        if (!objectPoint(rt, a, p)) return;
        // The delta is in virtual pixels, so it is added in virtual space and the sum mapped back.
        // If the screen had two pixels per virtual one from a shared corner, a start at (200, 100)
        // becomes (100, 50), a delta of (40, 0) makes (140, 50), and the end is (280, 100).
        Vec2 start = root ? root->screenToVirtual(p) : p;
        Vec2 endVirtual = start + a.xy;
        Vec2 end = root ? root->virtualToScreen(endVirtual) : endVirtual;
        input.pushPointer({PointerEvent::Kind::Down, p});
        // Move and release go to separate frames, in queue order, so the drag is seen at its end
        // point before the pointer lifts.
        queued_.push_back({frame + 1, {PointerEvent::Kind::Move, end}});
        queued_.push_back({frame + 2, {PointerEvent::Kind::Up, end}});
        break;
      }
      case Action::Kind::Key:
        // Sends one edge only; a key pressed by the script stays down until a later "up" line.
        input.pushKey(a.key, a.down);
        break;
      case Action::Kind::Pointer:
        input.pushPointer({a.pointer, root ? root->virtualToScreen(a.xy) : a.xy});
        break;
      case Action::Kind::PointerOn:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({a.pointer, p});
        break;
      case Action::Kind::Wheel:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Wheel, p, a.xy.y});
        break;
      case Action::Kind::Drop:
        if (!objectPoint(rt, a, p)) return;
        input.pushDrop({p, a.path});
        break;
    }
  }
}

void InputScript::install(Runtime& rt) {
  // The stage keeps plain references to this script and the runtime, so the script must also stay
  // at the same address while installed.
  rt.addStage(Runtime::Stage::FrameStart, [this, &rt] { update(rt); });
}

}  // namespace qv::ui
