/*
 * Drives the sound file dialog in a test world, over temporary folders that stand for the music
 * folder, the home and the mounted volumes. The fixture builds the dialog's object tree by hand,
 * records the back-key calls and the picked path, and steps one frame so that the first listing
 * exists. Tests then click entries by object name or call DirLoad(), and step another frame before
 * reading the list, so that the old entries are gone. The path helpers, the natural order and the
 * name shortening are checked directly on strings.
 */
#include "app/ownsounds/UIOpenFileDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/ownsounds/BackKeyHooks.h"
#include "app/ownsounds/ShortName.h"
#include "platform/engine/Object.h"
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
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

namespace fs = std::filesystem;

TEST(FileDialogPaths, UpFolderFolderNameAndPostfix) {
  struct Case {
    const char* in;
    const char* up;
    const char* name;
    const char* postfix;
  };
  // The postfix is simply the last three characters, or fewer if the path is shorter, so a folder
  // gives "sic" and a trailing slash counts. A path without a separator is its own parent, and
  // backslashes separate as slashes do.
  const Case cases[] = {{"/sdcard/Music", "/sdcard/", "Music", "sic"},
                        {"/sdcard/", "/", "", "rd/"},
                        {"abc", "abc", "abc", "abc"},
                        {"/sdcard/Music/song.mp3", "/sdcard/Music/", "song.mp3", "mp3"},
                        {"C:\\m\\a.wav", "C:\\m\\", "a.wav", "wav"},
                        {"/", "/", "", "/"}};
  for (const Case& c : cases) {
    EXPECT_EQ(UIOpenFileDialog::UpFolder(c.in), c.up) << c.in;
    EXPECT_EQ(UIOpenFileDialog::FolderName(c.in, false), c.name) << c.in;
    EXPECT_EQ(UIOpenFileDialog::GetPostfixByPath(c.in), c.postfix) << c.in;
  }
}

void makeFile(const fs::path& p, uintmax_t size) {
  { std::ofstream(p) << ""; }
  // The stream above is closed by then, so the file exists and is empty before it is stretched to
  // its size.
  fs::resize_file(p, size);  // sparse: costs no disk
}

// A dialog over a music folder with a mix of files, as the import pad would open it.
class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path m = music.path();
    for (const char* f : {"song.mp3", "song.MP3", "song.wav", ".hidden.mp3", "notes.txt"}) makeFile(m / f, 1000);
    // These two files sit on either side of the size limit: 38,000,000 bytes is still listed, one
    // byte more is not.
    makeFile(m / "exact.mp3", 38'000'000);
    makeFile(m / "big.mp3", 38'000'001);
    fs::create_directories(m / "Sub" / "Deeper");
    fs::create_directories(m / ".thumbnails");
    makeFile(m / "Sub" / "inner.wav", 10);

    // The id is the number of actions plus 40, so the first action gets 41. An id that differs
    // from the position shows whether the dialog hands back the one it was given.
    ownsounds::backKey().addAction = [this](std::function<void()> a, std::function<bool()>) {
      back.push_back(std::move(a));
      return int(back.size()) + 40;
    };
    // The last action goes whatever id comes in; the id is only recorded, for a test to compare.
    ownsounds::backKey().removeAction = [this](int id) {
      ++pops;
      removed.push_back(id);
      back.pop_back();
    };
    // A home with the desktop's folders (Downloads renamed by user-dirs.dirs) and mounts.
    const fs::path h = fakeHome.path();
    fs::create_directories(h / "Music");
    fs::create_directories(h / "Desktop");
    // The downloads folder has a name that can be learned only from the user-dirs file written
    // below.
    fs::create_directories(h / "Fetched");
    fs::create_directories(h / ".config");
    std::ofstream(h / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                      "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n"
                                                      "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
    // Volumes lie at two depths: directly under a mount base, as CDROM does, and inside a folder
    // named after the user, which must not appear as a volume itself.
    fs::create_directories(mounts.path() / "media" / "me" / "USB stick");
    fs::create_directories(mounts.path() / "media" / "CDROM");
    fs::create_directories(mounts.path() / "mnt" / "disk");
    makeFile(mounts.path() / "mnt" / "disk" / "take.wav", 100);
    sources.home = h.string();
    sources.user = "me";
    sources.userDirsFile = (h / ".config" / "user-dirs.dirs").string();
    // The run-media folder is never created, so the list of places also has to cope with a mount
    // base that does not exist.
    sources.mountBases = {(mounts.path() / "media").string(), (mounts.path() / "run-media").string(),
                          (mounts.path() / "mnt").string()};
    world.runtime().app().setMusicFolder(m);
    world.build([&](qv::Runtime& rt) {
      rt.createObject("UI Root")->addComponent<qv::ui::UiRoot>();
      rt.createObject("TopPanel")->addComponent<qv::ui::Widget>(1040, 150);
      qv::Object* root = rt.createObject("FileDialog");
      root->addComponent<qv::ui::Widget>(1000, 1400);
      // The panel starts invisible, and a test checks that the dialog itself raises the alpha to
      // 1.
      root->addComponent<qv::ui::Panel>()->setAlpha(0);
      auto* scale = root->addComponent<qv::ui::TweenScale>();
      scale->from = {0, 0, 0};
      scale->setDuration(0.2f);
      dialog = root->addComponent<UIOpenFileDialog>();
      // With these sources the places come from the temporary folders and not from the machine
      // that runs the test.
      dialog->placeSources = sources;
      dialog->places_grid = rt.createObject("Places", root)->addComponent<qv::ui::Grid>();
      dialog->pathLabel = rt.createObject("Path", root)->addComponent<qv::ui::Label>();
      qv::Object* scroll = rt.createObject("Scroll", root);
      scroll->addComponent<qv::ui::Widget>(1000, 1200);
      scroll->addComponent<qv::ui::Panel>()->setClipping(qv::ui::Panel::Clipping::Clip);
      scroll->addComponent<qv::ui::ScrollView>();
      dialog->ui_grid = rt.createObject("Grid", scroll)->addComponent<qv::ui::Grid>();
      dialog->bkg = rt.createObject("Body", root)->addComponent<qv::ui::Widget>(1000, 1400);
      auto* bg = rt.createObject("Background", root);
      bg->addComponent<qv::ui::Texture>();
      dialog->mBackgroud = bg->addComponent<qv::ui::Button>();
      dialog->loadername = "importBrowser";
      // Label and icon are created in this order because the tests fetch the icon as child 1 and
      // the label by its name.
      dialog->fileItem_template = [](qv::Object& entry) {
        entry.addComponent<qv::ui::Widget>(100, 90);
        entry.addComponent<qv::ui::Button>();
        entry.addComponent<qv::ui::DragScrollView>();
        qv::Runtime& r = entry.runtime();
        r.createObject("Label", &entry)->addComponent<qv::ui::Label>();
        r.createObject("Icon", &entry)->addComponent<qv::ui::Sprite>("icon-folder");
      };
      dialog->onFileSelected.add([this] { picked = dialog->filePath; });
    });
    // The dialog's loadername is this settings key. It is set to 1 here so that a test can see
    // closing put it back to 0.
    world.settings().setInt("importBrowser", 1);
    // After this frame the entries exist but the panel is still transparent; it shows on the next
    // one.
    world.frame();
  }
  // The dialog has grown in and is laid out.
  void open() { world.seconds(0.3); }
  // Both hooks capture this fixture, so they must not outlive it.
  void TearDown() override { ownsounds::backKey() = {}; }

  // Entry texts of the current listing (the entries of an old listing go at frame end).
  // Entry texts in the order they are listed.
  std::vector<std::string> listed() const {
    // Entries about to be destroyed are skipped, so old and new listings never mix here, and the
    // order of the grid is kept.
    std::vector<std::string> out;
    for (qv::Object* e : dialog->ui_grid->object().children())
      if (!e->destroyPending()) out.push_back(e->findChild("Label")->getComponent<qv::ui::Label>()->text());
    return out;
  }
  // Unlike listed(), this loses the order and includes entries still waiting to be destroyed, so a
  // frame has to pass after a change of folder.
  std::set<std::string> texts() const {
    std::set<std::string> out;
    for (qv::Object* e : dialog->ui_grid->object().children())
      out.insert(e->findChild("Label")->getComponent<qv::ui::Label>()->text());
    return out;
  }
  // Gives the first entry with this text, or null if there is none; the tests use the result
  // unchecked.
  qv::Object* entry(const std::string& text) const {
    for (qv::Object* e : dialog->ui_grid->object().children())
      if (e->findChild("Label")->getComponent<qv::ui::Label>()->text() == text) return e;
    return nullptr;
  }

  // Members are destroyed in reverse order, so the world with its dialog goes before the folders
  // it reads.
  qv::test::TempDir music, fakeHome, mounts;
  UIOpenFileDialog::PlaceSources sources;
  qv::test::World world;
  UIOpenFileDialog* dialog = nullptr;
  std::vector<std::function<void()>> back;
  int pops = 0;
  std::vector<int> removed;
  std::string picked;
};

TEST_F(FileDialog, ListsFoldersAndAudioFilesOfTheStartFolder) {
  EXPECT_EQ(dialog->SearchRootPath(), music.path().string() + "/");
  // A leading dot hides folders only: .thumbnails is left out while .hidden.mp3 is listed.
  const std::set<std::string> expected = {"Sub", "song.mp3", "song.wav", ".hidden.mp3", "exact.mp3"};
  EXPECT_EQ(texts(), expected) << "no \"..\" at the start; no MP3 in capitals, no folder with a dot, "
                                  "nothing over 38,000,000 bytes";
  EXPECT_EQ(entry("song.wav")->child(1)->getComponent<qv::ui::Sprite>()->spriteName(), "icon-file");
  // An entry's object is named after its full path, which is what the tests click on.
  EXPECT_EQ(entry("song.wav")->name(), (music.path() / "song.wav").string());
  // The template makes entries 100 wide; the dialog widens them to the 1000 that SetUp gives the
  // list area.
  EXPECT_EQ(entry("Sub")->getComponent<qv::ui::Widget>()->width(), 1000);
  EXPECT_EQ(back.size(), 1u) << "the back key closes the dialog";
}

TEST_F(FileDialog, ShowsItselfOnlyOnceTheListIsLaidOut) {
  auto* panel = dialog->object().getComponent<qv::ui::Panel>();
  EXPECT_EQ(panel->alpha(), 0);
  world.frame();
  EXPECT_EQ(panel->alpha(), 1);
}

TEST_F(FileDialog, FoldersLeadDownAndTheUpEntryLeadsBack) {
  open();
  world.click(entry("Sub")->name());
  world.frame();
  const std::set<std::string> sub = {"..", "Deeper", "inner.wav"};
  EXPECT_EQ(texts(), sub);
  EXPECT_EQ(entry("..")->child(1)->getComponent<qv::ui::Sprite>()->spriteName(), "icon-up");
  world.click(entry("..")->name());
  world.frame();
  EXPECT_EQ(texts().count(".."), 0u);
  EXPECT_EQ(texts().count("Sub"), 1u);
}

TEST_F(FileDialog, PickingAFileRunsTheCallbacksAndClosesOnce) {
  open();
  world.click(entry("song.wav")->name());
  EXPECT_EQ(picked, (music.path() / "song.wav").string());
  EXPECT_EQ(pops, 1);
  // The fixture's first id is 1 + 40 = 41.
  EXPECT_EQ(removed, std::vector<int>{41}) << "its own entry, by the id it was given";
  EXPECT_EQ(world.settings().getInt("importBrowser", -1), 0);
  dialog->OnCancel();  // a second close while it shrinks pops nothing more
  EXPECT_EQ(pops, 1);
  // Half a second outlasts the 0.2 second tween, at whose end the object is destroyed.
  world.seconds(0.5);
  EXPECT_EQ(world.find("FileDialog"), nullptr) << "destroyed when the closing tween ends";
}

TEST_F(FileDialog, TheBackKeyClosesIt) {
  open();
  ASSERT_EQ(back.size(), 1u);
  // The action is copied first because running it closes the dialog, and removeAction then pops
  // the stored function out of the vector while it would still be executing.
  auto action = back.back();
  action();
  EXPECT_EQ(pops, 1);
  EXPECT_TRUE(back.empty());
  world.seconds(0.5);
  EXPECT_EQ(world.find("FileDialog"), nullptr);
}

}  // namespace

namespace {

TEST_F(FileDialog, TrailingSeparatorsAndFoldersAboveTheRootNeverShowTheUpEntry) {
  open();
  for (const std::string& where : {music.path().string() + "///", music.path().string(),
                                   music.path().parent_path().string(), std::string("/")}) {
    dialog->DirLoad(where);
    world.frame();
    EXPECT_EQ(texts().count(".."), 0u) << where;
    EXPECT_EQ(texts().count("Sub"), 1u) << where << ": the root is listed";
  }
  // The empty last part adds one slash and the string another, so the path ends in two and has to
  // be normalised before it is compared with the root.
  dialog->DirLoad((music.path() / "Sub" / "").string() + "/");
  world.frame();
  EXPECT_EQ(texts().count(".."), 1u) << "below the root the up entry leads back";
  EXPECT_EQ(UIOpenFileDialog::NormalFolder("/home/me//"), "/home/me/");
  EXPECT_EQ(UIOpenFileDialog::NormalFolder("///"), "/");
}

}  // namespace

namespace {

TEST(FileDialogOrder, NaturalOrderComparesNumbersByValueAndLettersInAnyCase) {
  struct Case {
    const char* a;
    const char* b;
  };
  // Each pair in order; the reverse must not be.
  const Case cases[] = {{"track 2", "track 10"}, {"Track 1", "track 2"}, {"a", "B"},
                        {"take 9.wav", "take 10.wav"}, {"x007", "x8"}, {"song", "song 1"}, {"abc", "abd"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(UIOpenFileDialog::naturalLess(c.a, c.b)) << c.a << " < " << c.b;
    EXPECT_FALSE(UIOpenFileDialog::naturalLess(c.b, c.a)) << c.b << " < " << c.a;
  }
  // A name must not come before itself, since sorting needs a strict order.
  EXPECT_FALSE(UIOpenFileDialog::naturalLess("same", "same"));
}

TEST_F(FileDialog, AListingShowsItsPathThenTheUpEntryFoldersAndFilesEachInNaturalOrder) {
  const fs::path order = music.path() / "Order";
  for (const char* d : {"zeta", "Alpha", "beta 10", "beta 9"}) fs::create_directories(order / d);
  for (const char* f : {"track 10.wav", "track 2.wav", "Track 1.mp3", "b.wav", "A.mp3"}) makeFile(order / f, 10);
  open();
  dialog->DirLoad(order.string());
  world.frame();
  // Folders come before files even where the letters say otherwise: zeta stands ahead of A.mp3.
  // Case is ignored, so Track 1 comes before track 2.
  EXPECT_EQ(listed(), (std::vector<std::string>{"..", "Alpha", "beta 9", "beta 10", "zeta", "A.mp3", "b.wav",
                                                "Track 1.mp3", "track 2.wav", "track 10.wav"}));
  EXPECT_EQ(dialog->pathLabel->text(), order.string() + "/");
}

TEST_F(FileDialog, PlacesLeadToTheDesktopsFoldersAndMountedVolumesAndNothingAboveThem) {
  std::vector<std::pair<std::string, std::string>> places;  // key or name, folder
  // The desktop's folders carry a text key, while the start folder and the volumes have a plain
  // name, so whichever is set identifies the place.
  for (const auto& p : dialog->places()) places.emplace_back(p.key.empty() ? p.name : p.key, p.path);
  const std::string h = fakeHome.path().string(), m = mounts.path().string();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {music.path().filename().string(), music.path().string() + "/"},
      {"places.home", h + "/"},
      {"places.music", h + "/Music/"},
      {"places.desktop", h + "/Desktop/"},
      {"places.downloads", h + "/Fetched/"},
      {"CDROM", m + "/media/CDROM/"},
      {"USB stick", m + "/media/me/USB stick/"},
      {"disk", m + "/mnt/disk/"},
  };
  EXPECT_EQ(places, expected) << "the start first, the user's own volumes under /media/<user>";
  ASSERT_EQ(dialog->places_grid->object().childCount(), expected.size()) << "one entry a place";

  open();
  // Index 7 is the last of the eight places expected above.
  world.click(dialog->places_grid->object().child(7)->name());  // the mounted disk
  world.frame();
  EXPECT_EQ(dialog->currentFolder(), m + "/mnt/disk/");
  EXPECT_EQ(listed(), std::vector<std::string>{"take.wav"}) << "no \"..\" above a volume";
  // Music is a place too, but being a place does not make it a top: it lies inside home, so the up
  // entry stays.
  dialog->DirLoad(h + "/Music/");
  world.frame();
  EXPECT_EQ(listed().front(), "..") << "Music lies in home: up leads there";
  // This is the parent of a volume and belongs to no place, so the dialog falls back to the start
  // folder.
  dialog->DirLoad(m + "/mnt/");
  world.frame();
  EXPECT_EQ(dialog->currentFolder(), music.path().string() + "/") << "outside every place: the start";
}

}  // namespace

namespace {

// Names are cut between letters, never inside one, and a file keeps its extension.
TEST(ShortName, CutsBetweenLettersAndKeepsTheEnd) {
  using ownsounds::shortenEnd;
  using ownsounds::shortenMiddle;
  EXPECT_EQ(shortenEnd("short", 10), "short");
  // The limit counts letters, not bytes, and includes the ellipsis: six Cyrillic letters and the
  // ellipsis make 7.
  EXPECT_EQ(shortenEnd("Запись номер один", 7), "Запись\xE2\x80\xA6");
  // Of 12 letters one is the ellipsis, leaving 6 for the front and 5 for the end. The literal is
  // split because the e after \xA6 would otherwise be read as another hex digit.
  EXPECT_EQ(shortenMiddle("a very long track name.wav", 12), "a very\xE2\x80\xA6" "e.wav");
  EXPECT_EQ(shortenMiddle("日本語のとても長い名前.mp3", 8), "日本語の\xE2\x80\xA6mp3");
  EXPECT_EQ(shortenMiddle("exactly ten", 11), "exactly ten");
  EXPECT_EQ(ownsounds::fileStem("/m/Take 1.wav"), "Take 1");
  // A leading dot does not start an extension, so the whole name is kept.
  EXPECT_EQ(ownsounds::fileStem("/m/.hidden"), ".hidden");
}

}  // namespace
