// A modal dialog that walks the user's folders one at a time and picks one audio file (mp3 or
// wav, at most 38,000,000 bytes) for the import pad. It starts in the home folder (or the
// music folder the app was given) and offers places to jump to: home, Music, Desktop,
// Downloads (the desktop's own names for them when it has them) and the volumes mounted under
// /media, /run/media and /mnt. Nothing above a place is listed. A listing shows its folder's
// path, then "..", the folders and the files, each kind in natural order ("track 2" before
// "track 10", letters in any case together).
//
// The caller instantiates the dialog's template under a parent and adds a callback to
// `onFileSelected`; the dialog lists the start folder before its first frame, shows itself
// once the list is laid out, and on a pick stores the full path in `filePath`, runs the
// callbacks and closes: it shrinks away and destroys its own object. While it is open, the
// back key closes it.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/CallbackList.h"

namespace qv {
class Object;
}
namespace qv::ui {
class Button;
class Grid;
class Label;
class ScrollView;
class Sprite;
class Widget;
}  // namespace qv::ui

class UIOpenFileDialog : public qv::Component {
 public:
  static constexpr int64_t kMaxFileBytes = 38'000'000;
  static constexpr size_t kMaxPlaces = 12;

  // A place to jump to: a word of the interface (`key`) or, for a volume, its own name.
  struct Place {
    std::string key;
    std::string name;
    std::string path;  // with one trailing separator
  };
  // Where the places come from; the environment's unless a test gives its own.
  struct PlaceSources {
    std::string home;          // $HOME
    std::string user;          // $USER (a volume under /media/<user>/)
    std::string userDirsFile;  // the desktop's names of its folders (user-dirs.dirs)
    std::vector<std::string> mountBases{"/media", "/run/media", "/mnt"};
  };
  static PlaceSources environmentPlaces();
  // The places for a dialog that starts in `start`: that first, then the desktop's folders
  // that exist, then the mounted volumes (at most kMaxPlaces in all).
  static std::vector<Place> findPlaces(const std::string& start, const PlaceSources& sources);
  // Natural order: runs of digits compare by value, letters without regard to case.
  static bool naturalLess(const std::string& a, const std::string& b);

  qv::ui::Grid* ui_grid = nullptr;
  qv::ui::Label* title1 = nullptr;
  qv::ui::Label* title2 = nullptr;
  // One list entry: a button object whose child 0 is the label "Label" and child 1 the icon
  // sprite, with a DragScrollView.
  qv::Template fileItem_template;
  qv::Object* scroll_bar = nullptr;
  qv::ui::Button* mCancel = nullptr;
  qv::ui::Button* mBackgroud = nullptr;
  qv::ui::Widget* bkg = nullptr;
  // The current folder's path (may be null).
  qv::ui::Label* pathLabel = nullptr;
  // The places, one entry each (made from placeItem_template, else fileItem_template).
  qv::ui::Grid* places_grid = nullptr;
  qv::Template placeItem_template;
  // Makes a label show the word of `key` in the interface's language (set by the scene).
  std::function<void(qv::ui::Label& label, const std::string& key)> localizeLabel;
  std::optional<PlaceSources> placeSources;
  qv::ui::CallbackList<> onFileSelected;
  std::string filePath;
  qv::ui::Sprite* SliderBarForeground = nullptr;
  // Stored int set to 0 when the dialog closes.
  std::string loadername;
  qv::ui::ScrollView* scrollView = nullptr;
  // 0 idle, 1 a listing was just built, 2 lay it out now.
  int doAlpha = 0;

  void onStart() override;
  void onFrame() override;

  void Close() { OnCancel(); }
  void OnCancel();
  void DirLoad(const std::string& scr_path);
  // The start of the browser: the user's home folder (the app's music folder when one was set
  // with setMusicFolder), with one trailing separator.
  std::string SearchRootPath();
  const std::vector<Place>& places() const { return places_; }
  // The folder listed now.
  const std::string& currentFolder() const { return folder_; }
  // `path` with exactly one trailing separator.
  static std::string NormalFolder(const std::string& path);
  static std::string UpFolder(const std::string& str_input);
  static std::string FolderName(const std::string& Path, bool isFolder);
  static std::string GetPostfixByPath(const std::string& path);
  void ClearScrollView();

 private:
  qv::Object* addEntry(const std::string& name, const std::string& text, const char* icon);
  void buildPlaces();
  int entryWidth() const;
  // Characters of a name in a row, of a place, and of the path above the list.
  static constexpr size_t kEntryChars = 44, kPlaceChars = 14, kPathChars = 64;
  // Whether `folder` lies in one of the places (itself or below).
  bool inPlaces(const std::string& folder) const;
  std::vector<Place> places_;
  std::string folder_;
  bool closing_ = false;
  int backEntry_ = 0;  // the back-key stack's entry of this dialog
  // Expires with the dialog: its back action is not run once the dialog is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
