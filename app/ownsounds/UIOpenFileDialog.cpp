/*
 * Browses folders in a scrolling list of buttons, where a click on a row either lists another
 * folder or picks a file. Startup finds the places first and then lists the start folder, because
 * DirLoad() uses places_ as the limit above which it does not climb. DirLoad() rebuilds the rows
 * at once but leaves their layout to onFrame(), with doAlpha counting the frames between. Rows
 * carry full paths in their callbacks, so shortened captions do not affect what is opened. Picks,
 * the cancel button, the background and the back key end in OnCancel(), which closing_ lets
 * through once.
 */
#include "app/ownsounds/UIOpenFileDialog.h"

#include "app/ownsounds/BackKeyHooks.h"
#include "app/ownsounds/ShortName.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragScrollView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiRoot.h"

namespace ownsounds = qv::app::ownsounds;

namespace {

void titleLook(qv::ui::Label* label) {
  if (!label) return;
  label->setSpacingX(3);
  label->setFont("Arial");
  label->setFontSize(40);
  label->setFontStyle(qv::ui::FontStyle::Bold);
}

}  // namespace

// Widgets that are not set are skipped. The order matters in two places: scrollView must be known
// before DirLoad(), since addEntry() hands it to the rows, and places_ must be filled before
// buildPlaces() and DirLoad() read it.
void UIOpenFileDialog::onStart() {
  titleLook(title1);
  titleLook(title2);
  if (ui_grid && ui_grid->object().parent())
    scrollView = ui_grid->object().parent()->getComponent<qv::ui::ScrollView>();
  if (scroll_bar)
    if (auto* w = scroll_bar->getComponent<qv::ui::Widget>()) w->setDepth(10);
  if (mBackgroud) {
    if (auto* image = mBackgroud->object().getComponent<qv::ui::Texture>()) {
      if (auto* root = qv::ui::UiRoot::find(runtime())) image->setAnchor(&root->object());
    }
  }
  // A TopPanel 640 wide limits the body to 600; a narrower body keeps its width, and the height is
  // unchanged.
  if (bkg) {
    // No wider than the bar above it, and no wider than the dialog was made: the entries take
    // their width from the body and must stay inside it.
    if (qv::Object* top = runtime().find("TopPanel"))
      if (auto* w = top->getComponent<qv::ui::Widget>(); w && w->width() - 40 < bkg->width())
        bkg->setSize(w->width() - 40, bkg->height());
  }
  if (mCancel) mCancel->onClickCallbacks.add([this] { OnCancel(); });
  if (mBackgroud) mBackgroud->onClickCallbacks.add([this] { OnCancel(); });
  if (auto& add = ownsounds::backKey().addAction) {
    // The second callback holds a weak pointer rather than `this`, so it can still be asked after
    // the dialog is gone.
    std::weak_ptr<int> owner = alive_;
    backEntry_ = add([this] { OnCancel(); }, [owner] { return !owner.expired(); });
  }
  // The places are found once for the life of the dialog: a volume mounted while it is open does
  // not appear.
  places_ = findPlaces(SearchRootPath(), placeSources ? *placeSources : environmentPlaces());
  buildPlaces();
  DirLoad(SearchRootPath());
  object().transform().localPosition = {0, 50, 0};
  // The dialog grows in with the tween it later shrinks away with.
  if (auto* tween = object().getComponent<qv::ui::TweenScale>()) tween->playForward();
}

// DirLoad() sets doAlpha to 1; the next call here makes it 2, and the one after lays out the rows,
// shows the panel and returns to 0. Opening another folder in between sets it back to 1, so the
// wait starts over for the new rows.
void UIOpenFileDialog::onFrame() {
  if (doAlpha == 1) {
    // One more frame, so that the entries of the old listing are gone before the layout.
    doAlpha = 2;
  } else if (doAlpha == 2) {
    // The grid places the rows first, because the scroll view's position and bars depend on where
    // they lie.
    if (ui_grid) ui_grid->reposition();
    if (scrollView) {
      scrollView->resetPosition();
      scrollView->updateScrollbars();
    }
    if (auto* panel = object().getComponent<qv::ui::Panel>()) panel->setAlpha(1);
    doAlpha = 0;
  }
}

void UIOpenFileDialog::OnCancel() {
  // Each call pops one back action; a dialog already on its way out must not pop another.
  if (closing_) return;
  // Set before anything else, so that a second click during the shrinking, or a pick callback that
  // calls Close() itself, finds the work already done.
  closing_ = true;
  auto* tween = object().getComponent<qv::ui::TweenScale>();
  qv::Object* self = &object();
  if (tween) {
    // Added here and not in onStart(), where the end of the opening tween would destroy the
    // dialog. It goes in before playReverse(), so the end of the shrinking cannot be missed.
    tween->onFinished.add("destroy-dialog", [this, self](qv::ui::Tween&) { runtime().destroy(self); });
  }
  // Its own entry, wherever it sits: a panel opened over the browser keeps its action.
  if (auto& remove = ownsounds::backKey().removeAction) remove(backEntry_);
  backEntry_ = 0;
  if (auto* settings = runtime().service<qv::Settings>(); settings && !loadername.empty())
    settings->setInt(loadername, 0);
  if (tween) {
    tween->playReverse();
  } else {
    // Without a tween there is nothing to wait for. This stays the last step, since the settings
    // and the back entry above still use members.
    runtime().destroy(self);
  }
}

std::string UIOpenFileDialog::SearchRootPath() {
  // The user's home folder, or the music folder the app was given instead (setMusicFolder).
  std::string root;
  // An explicit music folder wins over HOME; an unset or empty HOME falls back to the app's music
  // folder.
  if (runtime().app().musicFolderOverridden()) {
    root = runtime().app().musicFolder().string();
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    root = home;
  } else {
    root = runtime().app().musicFolder().string();
  }
  return NormalFolder(root);
}

std::string UIOpenFileDialog::NormalFolder(const std::string& path) {
  // "/home/me//" and "/home/me" name one folder: one trailing separator, so that comparing with
  // the root (no ".." above it) and climbing with UpFolder both see the same text.
  std::string out = path;
  while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
  // Reached with an empty string just for an empty input, as the loop leaves at least one
  // character. So "" and "//" both give "/".
  if (out.empty()) return "/";
  if (out.back() != '/' && out.back() != '\\') out += '/';
  return out;
}

// Keeps everything up to the last separator that is not the final character: "/home/me/" gives
// "/home/", and "/home/" gives "/". With "/" the loop does not run and the input comes back
// unchanged, which DirLoad() takes as "no parent".
std::string UIOpenFileDialog::UpFolder(const std::string& str_input) {
  std::string result, collected;
  bool found = false;
  for (size_t i = 0; i + 1 < str_input.size(); ++i) {
    collected += str_input[i];
    if (str_input[i] == '/' || str_input[i] == '\\') {
      result += collected;
      collected.clear();
      found = true;
    }
  }
  return found ? result : str_input;
}

// The part after the last separator: "/m/a.wav" gives "a.wav". A path that ends in a separator
// gives "", so findPlaces() cuts that separator off before asking.
std::string UIOpenFileDialog::FolderName(const std::string& Path, bool /*isFolder*/) {
  const size_t cut = Path.find_last_of("/\\");
  return cut == std::string::npos ? Path : Path.substr(cut + 1);
}

// Takes the last three characters without looking for a dot: "/m/a.wav" gives "wav". Shorter paths
// come back whole.
std::string UIOpenFileDialog::GetPostfixByPath(const std::string& path) {
  return path.size() <= 3 ? path : path.substr(path.size() - 3);
}

void UIOpenFileDialog::ClearScrollView() {
  if (!ui_grid) return;
  for (qv::Object* child : ui_grid->object().children()) runtime().destroy(child);
}

// With a body of 600 and a list of 560 the result is 560. A list without a positive width is
// ignored, and a body width of 0 gives way to the list's; 0 means neither is known.
int UIOpenFileDialog::entryWidth() const {
  // The body's width, but never more than the list the entries scroll in.
  int width = bkg ? bkg->width() : 0;
  if (ui_grid && ui_grid->object().parent())
    if (auto* list = ui_grid->object().parent()->getComponent<qv::ui::Widget>(); list && list->width() > 0)
      width = width > 0 ? std::min(width, list->width()) : list->width();
  return width;
}

// `name` becomes the object's name (the callers pass the full path) and `text` its caption.
// Returns null when the grid or the template is not set, so callers test the result before adding
// a click.
qv::Object* UIOpenFileDialog::addEntry(const std::string& name, const std::string& text, const char* icon) {
  if (!ui_grid || !fileItem_template) return nullptr;
  qv::Object* entry = runtime().instantiate(name, fileItem_template, &ui_grid->object());
  if (auto* w = entry->getComponent<qv::ui::Widget>(); w && bkg) w->setSize(entryWidth(), w->height());
  qv::Object* labelObject = entry->findChild("Label");
  if (auto* label = labelObject ? labelObject->getComponent<qv::ui::Label>() : nullptr) {
    titleLook(label);
    label->setText(text);
  }
  // A null icon leaves the sprite the template came with, which is how the folder rows are made.
  if (icon) {
    if (qv::Object* iconObject = entry->child(1))
      if (auto* sprite = iconObject->getComponent<qv::ui::Sprite>()) sprite->setSpriteName(icon);
  }
  if (auto* drag = entry->getComponent<qv::ui::DragScrollView>()) drag->setScrollView(scrollView);
  return entry;
}

// A plain prefix test that relies on the trailing separator on both sides: "/home/me/" matches
// "/home/me/Music/" but not "/home/mel/". Pass the folder through NormalFolder() first, or a place
// without its separator fails to match itself.
bool UIOpenFileDialog::inPlaces(const std::string& folder) const {
  for (const Place& p : places_)
    if (folder.compare(0, p.path.size(), p.path) == 0) return true;
  return false;
}

void UIOpenFileDialog::DirLoad(const std::string& scr_path) {
  const std::string root = SearchRootPath();
  // With no places at all, the root stands in as the one place, so the climb below still has a
  // limit.
  if (places_.empty()) places_.push_back({"places.home", "", root});
  // Copied before the list is cleared: scr_path may be the string held by a clicked row's
  // callback, and ClearScrollView() destroys that row.
  std::string folder = NormalFolder(scr_path);
  // Nothing above the places is shown.
  if (!inPlaces(folder)) folder = root;
  // Runs again just when access is denied and a parent may be shown. Each climb shortens the path,
  // so the loop ends.
  for (;;) {
    ClearScrollView();
    const std::string parent = UpFolder(folder);
    // False at the file system's root, where UpFolder() returns its input, and at the top of a
    // place, unless another place contains the parent.
    const bool up = parent != folder && inPlaces(parent);
    auto folders = qv::files::listFolders(folder);
    auto files = qv::files::listFiles(folder);
    if (folders.error == qv::files::FileError::PermissionDenied ||
        files.error == qv::files::FileError::PermissionDenied) {
      qv::log::warning(folders.ok() ? files.message : folders.message);
      // Climb to the first folder that can be read, but not above the place: an unreadable
      // place shows an empty list.
      if (!up) break;
      folder = NormalFolder(parent);
      continue;
    }
    // Other failures do not climb: the row for the parent is still offered below, so the user can
    // leave the folder.
    if (!folders.ok()) qv::log::warning(folders.message);
    if (up) {
      qv::log::debug(parent);
      if (qv::Object* entry = addEntry(parent, "..", "icon-up"))
        if (auto* b = entry->getComponent<qv::ui::Button>()) b->onClickCallbacks.add([this, parent] { DirLoad(parent); });
    }
    const auto byName = [](const std::string& a, const std::string& b) {
      return naturalLess(FolderName(a, false), FolderName(b, false));
    };
    std::stable_sort(folders.paths.begin(), folders.paths.end(), byName);
    std::stable_sort(files.paths.begin(), files.paths.end(), byName);
    for (const std::string& path : folders.paths) {
      const std::string name = FolderName(path, true);
      // Hidden folders get no row; the empty test comes first because name[0] is read next.
      if (!name.empty() && name[0] == '.') continue;
      if (qv::Object* entry = addEntry(path, ownsounds::shortenMiddle(name, kEntryChars), nullptr))
        if (auto* b = entry->getComponent<qv::ui::Button>()) b->onClickCallbacks.add([this, path] { DirLoad(path); });
    }
    for (const std::string& path : files.paths) {
      // A file of exactly kMaxFileBytes is still listed.
      if (qv::files::fileSize(path) > kMaxFileBytes) continue;
      const std::string postfix = GetPostfixByPath(path);
      if (postfix != "mp3" && postfix != "wav") continue;
      const std::string name = ownsounds::shortenMiddle(FolderName(path, false), kEntryChars);
      if (qv::Object* entry = addEntry(path, name, "icon-file"))
        if (auto* b = entry->getComponent<qv::ui::Button>())
          b->onClickCallbacks.add([this, path] {
            // Stored before the callbacks run, because they read the path from here. Closing comes
            // last, after they have had the dialog.
            filePath = path;
            onFileSelected.invoke();
            OnCancel();
          });
    }
    break;
  }
  // The folder really listed, which differs from the one asked for after a climb or a fall back to
  // the root.
  folder_ = folder;
  if (pathLabel) pathLabel->setText(ownsounds::shortenMiddle(folder, kPathChars));
  doAlpha = 1;
}

// Called once, after places_ is filled. Unlike the file list, this grid has no old entries to wait
// for, so it is laid out at once.
void UIOpenFileDialog::buildPlaces() {
  if (!places_grid) return;
  const qv::Template& look = placeItem_template ? placeItem_template : fileItem_template;
  if (!look) return;
  for (const Place& place : places_) {
    qv::Object* entry = runtime().instantiate(place.path, look, &places_grid->object());
    qv::Object* labelObject = entry->findChild("Label");
    if (auto* label = labelObject ? labelObject->getComponent<qv::ui::Label>() : nullptr) {
      // A place with a key shows a translated word when the scene gave a localizer; volumes have
      // an empty key and show their own name, cut to kPlaceChars.
      if (!place.key.empty() && localizeLabel) {
        localizeLabel(*label, place.key);
      } else {
        label->setText(ownsounds::shortenMiddle(place.name, kPlaceChars));
      }
    }
    const std::string path = place.path;
    if (auto* b = entry->getComponent<qv::ui::Button>()) b->onClickCallbacks.add([this, path] { DirLoad(path); });
  }
  places_grid->reposition();
}

namespace {

// The value of one line of the desktop's user-dirs.dirs: XDG_MUSIC_DIR="$HOME/Musik".
std::string userDir(const std::string& file, const std::string& name, const std::string& home) {
  // An empty result tells findPlaces() to use the default folder name. That covers no file, an
  // unreadable one, a missing line and a value that is not an absolute path.
  if (file.empty()) return "";
  std::string text;
  if (auto read = qv::files::readFile(file)) text = *read;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // The name must start the line and be followed directly by "=", which passes over comment
    // lines and longer names that begin alike.
    if (line.compare(0, name.size() + 1, name + "=") != 0) continue;
    std::string value = line.substr(name.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home "/home/me", "$HOME/Musik" becomes "/home/me/Musik".
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (value.empty() || value[0] != '/') return "";
    return value;
  }
  return "";
}

}  // namespace

UIOpenFileDialog::PlaceSources UIOpenFileDialog::environmentPlaces() {
  PlaceSources s;
  if (const char* home = std::getenv("HOME")) s.home = home;
  if (const char* user = std::getenv("USER")) s.user = user;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored in favour of .config in the home folder. With
  // neither, userDirsFile stays empty and the default folder names apply.
  if (config && *config == '/') {
    s.userDirsFile = std::string(config) + "/user-dirs.dirs";
  } else if (!s.home.empty()) {
    s.userDirsFile = s.home + "/.config/user-dirs.dirs";
  }
  return s;
}

// The order of the add() calls is the order shown, and it also decides what is dropped once
// kMaxPlaces is reached: the volumes found last.
std::vector<UIOpenFileDialog::Place> UIOpenFileDialog::findPlaces(const std::string& start,
                                                                  const PlaceSources& sources) {
  std::vector<Place> out;
  // Paths are normalized before the comparison, so one folder written two ways is kept once, under
  // the name it was first added with.
  const auto add = [&out](Place place) {
    place.path = NormalFolder(place.path);
    if (out.size() >= kMaxPlaces || !qv::files::folderExists(place.path)) return;
    for (const Place& p : out)
      if (p.path == place.path) return;
    out.push_back(std::move(place));
  };
  // Both sides are normalized, so "/home/me" and "/home/me/" agree. For another start such as
  // "/srv/music/", the separator is cut off and the name is "music".
  const bool startsHome = !sources.home.empty() && NormalFolder(start) == NormalFolder(sources.home);
  // The start is "Home" when it is; a music folder given instead goes by its own name.
  add(startsHome ? Place{"places.home", "", start} : Place{"", FolderName(NormalFolder(start).substr(0, NormalFolder(start).size() - 1), true), start});
  if (!sources.home.empty()) {
    // When the start is the home folder itself, add() drops this as a duplicate.
    add({"places.home", "", sources.home});
    struct Folder {
      const char* key;
      const char* xdg;
      const char* fallback;
    };
    for (const Folder& f : {Folder{"places.music", "XDG_MUSIC_DIR", "Music"},
                            Folder{"places.desktop", "XDG_DESKTOP_DIR", "Desktop"},
                            Folder{"places.downloads", "XDG_DOWNLOAD_DIR", "Downloads"}}) {
      std::string path = userDir(sources.userDirsFile, f.xdg, sources.home);
      if (path.empty()) path = qv::files::joinPath(sources.home, f.fallback);
      // The desktop points a folder it does not use at home itself: no second home.
      if (NormalFolder(path) == NormalFolder(sources.home)) continue;
      add({f.key, "", path});
    }
  }
  // A volume is a folder in a mount base, or in the user's own folder there (/media/me/USB).
  for (const std::string& base : sources.mountBases) {
    auto children = qv::files::listFolders(base).paths;
    std::sort(children.begin(), children.end(), naturalLess);
    for (const std::string& child : children) {
      const std::string name = FolderName(child, true);
      if (name.empty() || name[0] == '.') continue;
      // The user's own folder is not offered itself, just the folders in it: "/media/me/USB" gives
      // "USB", while "/mnt/data" gives "data".
      if (!sources.user.empty() && name == sources.user) {
        auto volumes = qv::files::listFolders(child).paths;
        std::sort(volumes.begin(), volumes.end(), naturalLess);
        for (const std::string& v : volumes) {
          const std::string volume = FolderName(v, true);
          if (!volume.empty() && volume[0] != '.') add({"", volume, v});
        }
      } else {
        add({"", name, child});
      }
    }
  }
  return out;
}

// Two indexes are needed because equal numbers can differ in length: after "007" and "7" they
// stand at different offsets.
bool UIOpenFileDialog::naturalLess(const std::string& a, const std::string& b) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Compare the numbers' values: leading zeros aside, the longer run is the larger.
      size_t si = i, sj = j;
      while (si < a.size() && a[si] == '0') ++si;
      while (sj < b.size() && b[sj] == '0') ++sj;
      size_t ei = si, ej = sj;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      // "track 2" against "track 10" compares runs of 1 and 2 digits, so 2 comes first. No number
      // is converted, so long runs of digits cannot overflow.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      // The runs have equal length here, so comparing them as text gives their numeric order.
      const int order = a.compare(si, ei - si, b, sj, ej - sj);
      if (order != 0) return order < 0;
      i = ei;
      j = ej;
      continue;
    }
    const char x = lower(a[i]), y = lower(b[j]);
    // Unsigned, so that bytes of non-ASCII letters sort after ASCII whether or not char is signed.
    // Just A to Z are folded to lower case.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    ++i;
    ++j;
  }
  // One name has run out: the one with less left comes first, so "Take" precedes "Take 1".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // Equal but for case or zeros: a fixed order all the same.
  return a < b;
}
