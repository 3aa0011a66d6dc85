/*
 * Checks the path from an audio file on disk to a clip on an import pad. The plain tests hand WAV
 * bytes built in memory to the header checks. The fixture tests run against files made once for
 * the whole suite, while each test gets a fresh scene of its own. A test picks a slot through
 * inumber, starts a load, steps frames until it has landed, and then reads the clip, the message
 * box, the pad's dot and the log. Loading takes frames, so results may only be read after
 * finish().
 */
#include "app/ownsounds/iTunes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/loops/Player.h"
#include "app/loops/ScrButton.h"
#include "app/ownsounds/ImportCheck.h"
#include "app/ownsounds/Messenger.h"
#include "app/wiring/OwnSoundsWiring.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/UiRoot.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

namespace fs = std::filesystem;

std::string bytes(const fs::path& p) {
  // Binary mode keeps line-end translation away from the audio data. A file that cannot be opened
  // reads as an empty string, with no error.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}
// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the call returns.
void write(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }
// Writes the low n bytes of v, lowest first, the order RIFF fields use: le(400, 4) gives 90 01 00
// 00.
std::string le(uint32_t v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
  return out;
}

// A 16-bit WAV with a LIST chunk between "fmt " and "data", or with an extensible "fmt ".
std::string handMadeWav(bool list, bool extensible) {
  std::string pcm;
  // The samples run from -10000 to 9800 in steps of 200. The cast to uint32_t extends the sign and
  // le() keeps the low two bytes, so -10000 is stored as F0 D8. In all 4410 mono samples make 8820
  // bytes, or 0.1 s, the figures the tests expect.
  for (int i = 0; i < 4410; ++i) pcm += le(uint32_t(int16_t(i % 100 * 200 - 10000)), 2);
  // The byte rate 88200 is 44100 frames of 2 bytes each. These fields make the plain 16-byte "fmt
  // "; the extensible form adds 24 more.
  std::string fmt = le(extensible ? 0xFFFE : 1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) + le(2, 2) + le(16, 2);
  if (extensible) {
    // cbSize, valid bits, channel mask, the PCM sub-format GUID.
    fmt += le(22, 2) + le(16, 2) + le(4, 4);
    // The length has to be given, because the bytes contain zeros and a plain C string would end
    // at the first of them.
    fmt += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  }
  std::string body = "WAVE";
  body += "fmt " + le(uint32_t(fmt.size()), 4) + fmt;
  if (list) {
    // Here too the explicit length keeps the trailing zeros. Six is an even size, so the chunk
    // needs no pad byte before the next one.
    const std::string info = "INFOISFT" + le(6, 4) + std::string("sox\0\0\0", 6);
    body += "LIST" + le(uint32_t(info.size()), 4) + info;
  }
  body += "data" + le(uint32_t(pcm.size()), 4) + pcm;
  // The RIFF size counts from "WAVE" on, without the eight bytes of "RIFF" and the size itself.
  // The plain form has a 44-byte header, the LIST chunk adds 26 bytes and the extensible "fmt "
  // 24.
  return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// The declared size must stay what the header says however few bytes are handed over, while the
// present size follows the bytes that are there. The gap between the two is what marks a file as
// cut short.
TEST(ImportCheck, TellsHowMuchOfTheDataChunkArrived) {
  const std::string wav = handMadeWav(true, false);
  struct Case {
    size_t keep;
    int64_t present;
  };
  // This is the length of everything before the samples, 70 bytes with the LIST chunk, so body +
  // 100 keeps exactly 100 bytes of sound.
  const size_t body = wav.size() - 8820;
  for (const Case& c : {Case{wav.size(), 8820}, Case{body + 100, 100}, Case{body, 0}}) {
    std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(wav.data()), c.keep);
    EXPECT_EQ(ownsounds::wavData(span).declared, 8820) << c.keep;
    EXPECT_EQ(ownsounds::wavData(span).present, c.present) << c.keep;
  }
  // Here -1 means that no data chunk was found, as distinct from 0 for one that is there with
  // nothing in it.
  EXPECT_EQ(ownsounds::wavData({}).present, -1);
}

TEST(ImportCheck, FindsTheDataChunkWithoutReadingPastTheEnd) {
  const std::string canonical = handMadeWav(false, false);
  struct Case {
    const char* what;
    std::string data;
    int64_t expected;
  };
  // 43 bytes is one short of the smallest plain header. The "junk" case is exactly 44 bytes long,
  // so length alone does not rule it out, and its last chunk claims 400 bytes that are not there;
  // skipping it must not run past the end. The last case stops after the "data" tag and adds a
  // size of 0, which has to be told from -1.
  const Case cases[] = {
      {"canonical", canonical, 8820},
      {"LIST chunk first", handMadeWav(true, false), 8820},
      {"extensible header", handMadeWav(false, true), 8820},
      {"under 44 bytes", canonical.substr(0, 43), -1},
      {"RIFF without data", canonical.substr(0, 36) + "junk" + le(400, 4), -1},
      {"data size 0", canonical.substr(0, 40) + le(0, 4), 0},
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size());
    EXPECT_EQ(ownsounds::wavDataBytes(span), c.expected) << c.what;
  }
}

// The import group "I" with three pads, its Player and loader wired as in the main scene,
// and the message box.
class Import : public ::testing::Test {
 protected:
  // The files are made once per suite because each takes an external program. Tests share them and
  // must not alter them; one that needs a changing file works on a copy.
  static void SetUpTestSuite() {
    dir_ = new qv::test::TempDir("quorvel-import");
    const std::string d = dir_->path().string();
    const std::string tone = " synth 0.5 sine 440 vol 0.5";
    // The chain stops at the first command that fails and leaves made_ false, which SetUp then
    // reports in every test. The order matters as well: lame encodes the s16.wav that sox made
    // first.
    made_ = std::system(("sox -n -r 44100 -c 2 -b 16 " + d + "/s16.wav" + tone).c_str()) == 0 &&
            std::system(("sox -n -r 44100 -c 2 -b 24 " + d + "/s24.wav" + tone).c_str()) == 0 &&
            std::system(("sox -n -r 44100 -c 2 -e floating-point -b 32 " + d + "/f32.wav" + tone).c_str()) == 0 &&
            std::system(("sox -n -r 22050 -c 1 -b 16 " + d + "/mono22.wav" + tone).c_str()) == 0 &&
            std::system(("lame --quiet -b 128 --tt Title --ta Artist --add-id3v2 " + d + "/s16.wav " + d +
                         "/cbr.mp3")
                            .c_str()) == 0 &&
            std::system(("lame --quiet -V 4 --tt Title --add-id3v2 " + d + "/s16.wav " + d + "/vbr.mp3").c_str()) ==
                0;
    const fs::path p = dir_->path();
    write(p / "list.wav", handMadeWav(true, false));
    write(p / "ext.wav", handMadeWav(false, true));
    write(p / "empty.wav", "");
    write(p / "empty.mp3", "");
    write(p / "short.wav", bytes(p / "s16.wav").substr(0, 30));
    write(p / "zero.wav", bytes(p / "s16.wav").substr(0, 40) + le(0, 4));
    write(p / "garbage.mp3", std::string(5000, 'x'));
    write(p / "garbage.wav", std::string(5000, 'x'));
    // s16.wav cut short: 60 % of its data chunk, one frame of it, and the header alone.
    const std::string whole = bytes(p / "s16.wav");
    // Half a second of 16-bit stereo at 44100 Hz is 88200 bytes after a 44-byte header. 60 % of
    // that is 52920 bytes, or 13230 frames, which is 0.3 s. One frame is 4 bytes, two channels of
    // two bytes.
    const size_t data = whole.size() - 44;
    write(p / "cut.wav", whole.substr(0, 44 + data * 6 / 10));
    write(p / "oneframe.wav", whole.substr(0, 44 + 4));
    write(p / "headeronly.wav", whole.substr(0, 44));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so without the tools each test
    // fails here with the reason instead of on a missing file.
    ASSERT_TRUE(made_) << "sox and lame make the test files";
    world.build([&](qv::Runtime& rt) {
      rt.createObject("UI Root")->addComponent<qv::ui::UiRoot>();
      qv::Object* box = rt.createObject("MessageBox");
      box->addComponent<qv::ui::Widget>(600, 200)->setAlpha(0);
      box->addComponent<qv::ui::BoxCollider>(qv::Vec2{600, 200});
      box->addComponent<qv::ui::TweenAlpha>()->setEnabled(false);
      messenger = box->addComponent<Messenger>();
      messenger->message = rt.createObject("message", box)->addComponent<qv::ui::Label>();

      qv::Object* group = rt.createObject("I");
      group->addComponent<qv::AudioSource>()->setLoop(true);
      player = group->addComponent<Player>();
      // Object names count from 1 and slots from 0, so pad "I2" is slot 1. The tests use both
      // forms.
      for (int i = 0; i < 3; ++i) {
        qv::Object* pad = rt.createObject("I" + std::to_string(i + 1), group);
        rt.createObject("Playing", pad)->addComponent<qv::ui::Sprite>();
        rt.createObject("name", pad)->addComponent<qv::ui::Label>();
        rt.createObject("icon", pad)->addComponent<qv::ui::Sprite>();
        rt.createObject("dot", pad)->addComponent<qv::ui::Sprite>("loaded light off");
        pad->addComponent<ScrButton>()->number = i;
        pad->addComponent<qv::ui::BoxCollider>(qv::Vec2{200, 200});
        // The pads stand 300 apart and their colliders are 200 wide, so they do not overlap and a
        // tap or drop reaches a single pad.
        pad->transform().localPosition = {-300.f + 300.f * float(i), -600, 0};
      }
      loader = group->addComponent<iTunes>();
      loader->FadeMessanger = messenger;
      // Wiring comes last, when the group, its pads and both components exist.
      wiring::connectImportGroup(*player, *loader);
    });
    wiring::installOwnSounds();
    world.frame();
  }

  // Does not check that the file exists; the tests also use it for names that are not there.
  std::string path(const char* name) const { return (dir_->path() / name).string(); }
  // Loads a file into `slot` and runs frames until the load has landed.
  void load(const char* name, int slot) {
    // The slot must be set before load(), which takes it over at that moment; a later change does
    // not move the load.
    loader->inumber = slot;
    // An ASSERT in a helper returns from the helper only, so the calling test goes on after a
    // failure here. A true result means that the load began; a bad or missing file still gives
    // true and shows up later as a message.
    ASSERT_TRUE(loader->load(path(name)));
    finish();
  }
  void finish() {
    // The limit of 600 frames is 10 s of world time, so a load that keeps reporting itself as
    // running ends in the failed check below. If the load has already landed, no frame is run.
    for (int i = 0; i < 600 && loader->loading(); ++i) {
      loader->waitForDecoder();
      world.frame(1.0 / 60);
    }
    ASSERT_FALSE(loader->loading());
  }
  std::string message() const { return messenger->message->text(); }
  std::string dot(int slot) const {
    return world.find("I" + std::to_string(slot + 1))->findChild("dot")->getComponent<qv::ui::Sprite>()->spriteName();
  }

  // Static because the files outlive the single tests. The world below is built anew for each
  // test, and the three pointers after it refer to components in that world.
  static qv::test::TempDir* dir_;
  static bool made_;
  qv::test::World world;
  Player* player = nullptr;
  iTunes* loader = nullptr;
  Messenger* messenger = nullptr;
};

qv::test::TempDir* Import::dir_ = nullptr;
bool Import::made_ = false;

TEST_F(Import, EveryKindOfAudioFileLoadsAndPlaysInTheGroup) {
  for (const char* name : {"s16.wav", "s24.wav", "f32.wav", "mono22.wav", "list.wav", "ext.wav", "cbr.mp3",
                           "vbr.mp3"}) {
    load(name, 1);
    const qv::ClipPtr clip = player->clipAt(1);
    ASSERT_TRUE(clip) << name << ": " << message();
    EXPECT_EQ(clip->name(), path(name)) << "the clip is named by its file";
    // The hand-made files, list.wav and ext.wav, last 0.1 s and are told apart by their first
    // letter, so a new file whose name starts with l or e would need care here. The tolerance
    // leaves room for the padding that MP3 encoding adds.
    EXPECT_NEAR(clip->length(), name[0] == 'l' || name[0] == 'e' ? 0.1 : 0.5, 0.06) << name;
    EXPECT_EQ(dot(1), "loaded light on");
    world.tap("I2");
    EXPECT_TRUE(player->asource->isPlaying()) << name;
    EXPECT_EQ(player->asource->clip(), clip);
    world.tap("I2");
  }
  EXPECT_TRUE(fs::exists(path("s16.wav"))) << "the user's files stay";
  EXPECT_TRUE(world.logged("progress %: 100"));
}

// Slot 0 is filled first so that a failed load has something to spoil. Comparing the clip pointers
// shows that the very same clip is still there, not one loaded again.
TEST_F(Import, BadFilesShowTheirMessageAndLeaveThePadAsItWas) {
  load("s16.wav", 0);
  const qv::ClipPtr before = player->clipAt(0);
  ASSERT_TRUE(before);
  struct Case {
    const char* file;
    const char* message;
  };
  // A WAV with no header, a partial one or a data size of 0 gets the first message. garbage.wav is
  // long enough but no audio, and gets the same message as the broken MP3 files.
  const Case cases[] = {
      {"empty.wav", "Invalid audio data.\nLoad an another audio"},
      {"short.wav", "Invalid audio data.\nLoad an another audio"},
      {"zero.wav", "Invalid audio data.\nLoad an another audio"},
      {"empty.mp3", "No data in an audio file.\nLoad an another audio"},
      {"garbage.mp3", "No data in an audio file.\nLoad an another audio"},
      {"garbage.wav", "No data in an audio file.\nLoad an another audio"},
      {"missing.mp3", "Unknown error"},
  };
  for (const Case& c : cases) {
    load(c.file, 0);
    EXPECT_EQ(message(), c.message) << c.file;
    EXPECT_TRUE(messenger->shown()) << c.file;
    EXPECT_EQ(player->clipAt(0), before) << c.file;
    // The missing file was never there, so only the others can be checked for having been left in
    // place.
    if (std::string(c.file) != "missing.mp3") {
      EXPECT_TRUE(fs::exists(path(c.file))) << c.file << " is never deleted";
    }
  }
  EXPECT_TRUE(world.logged("file:// "));
  EXPECT_TRUE(world.logged("file:/// "));
  EXPECT_TRUE(world.logged("lasterror: "));
  world.tap("MessageBox");
  EXPECT_FALSE(messenger->shown());
}

// Whatever of a cut-short file is there is loaded, and the message box names the file and
// says how much of it was read; with nothing after the header there is no clip to keep.
TEST_F(Import, ACutShortWavLoadsWhatIsThereAndSaysHowMuch) {
  struct Case {
    const char* file;
    bool loads;
    const char* message;
  };
  // cut.wav holds 0.3 s of 0.5 s, hence 60%. A single frame of 22050 rounds to 0.0 s and 0% but
  // still makes a clip. headeronly.wav still declares 88200 bytes, where zero.wav declares 0, and
  // the two get different messages.
  const Case cases[] = {
      {"cut.wav", true, "cut.wav is cut short: only 0.3 s (60%) of it could be read"},
      {"oneframe.wav", true, "oneframe.wav is cut short: only 0.0 s (0%) of it could be read"},
      {"headeronly.wav", false, "No data in an audio file.\nLoad an another audio"},
  };
  for (const Case& c : cases) {
    // All cases use slot 1, and a failed load leaves the pad's old clip alone. Without this reset
    // headeronly.wav would seem to have loaded, because the clip of oneframe.wav would still be
    // there. Only the entries are cleared; the number of slots stays.
    player->ac.assign(player->ac.size(), nullptr);
    load(c.file, 1);
    EXPECT_EQ(bool(player->clipAt(1)), c.loads) << c.file;
    EXPECT_EQ(message(), c.message) << c.file;
    EXPECT_TRUE(messenger->shown()) << c.file << ": not faded as after a good load";
  }
  ASSERT_EQ(player->ac.size(), 3u);
  load("cut.wav", 1);
  EXPECT_NEAR(player->clipAt(1)->length(), 0.3, 0.001);
  EXPECT_TRUE(world.logged("Truncated WAV data")) << "the decoder's reason stays in the log";
  load("s16.wav", 1);
  EXPECT_FALSE(messenger->shown()) << "a whole file fades the box";
}

// While a file loads its slot is still empty: a tap there (or on any import pad) opens no
// second browser but says to wait, and the pad shows it loads until the file is on it.
TEST_F(Import, ATapWhileAFileLoadsOpensNoBrowserAndThePadShowsTheLoad) {
  loader->waitForLoads = false;
  std::vector<std::string> shown;
  // Turns each call into a short text such as "0 loading s16.wav", or "2 import" when no file is
  // given, so the whole sequence can be compared at once.
  loader->showPad = [&shown](int slot, iTunes::PadShows what, const std::string& file) {
    const char* kind = what == iTunes::PadShows::Loading ? "loading" : what == iTunes::PadShows::File ? "file" : "import";
    shown.push_back(std::to_string(slot) + " " + kind + (file.empty() ? "" : " " + fs::path(file).filename().string()));
  };
  loader->inumber = 0;
  ASSERT_TRUE(loader->load(path("s16.wav")));
  ASSERT_TRUE(loader->loading());
  loader->goTunes(1);        // a tap on another empty pad
  loader->goInvokeTunes(2);  // a long press
  EXPECT_EQ(message(), "Wait until the audio has loaded");
  world.tap("I1");  // the pad being loaded, in its first frame
  // Lines are counted because a single match would also be found if only one of the three attempts
  // had been refused: the goTunes call, the goInvokeTunes call and the tap.
  const auto waits = std::count_if(world.logLines().begin(), world.logLines().end(),
                                   [](const std::string& l) { return l.find("still loading; the pad waits") != std::string::npos; });
  EXPECT_EQ(waits, 3);
  // Frames run on before the check, so a browser request put off to a later frame would be caught
  // too.
  world.seconds(1.2);
  EXPECT_FALSE(world.logged("no file browser")) << "no browser was asked for while the file loads";
  finish();
  ASSERT_TRUE(player->clipAt(0));
  // Comparing the whole list also shows that the three refused attempts changed no pad's caption.
  EXPECT_EQ(shown, (std::vector<std::string>{"0 loading s16.wav", "0 file s16.wav"}));
  world.tap("I2");
  EXPECT_TRUE(world.logged("no file browser in this scene")) << "once it has landed, an empty pad browses again";
  loader->inumber = 2;
  ASSERT_TRUE(loader->load(path("garbage.wav")));
  finish();
  EXPECT_EQ(shown.back(), "2 import") << "a failed load gives the pad its own caption back";
}

TEST_F(Import, ALongDecodeIsRefusedWithAMessage) {
  // The file decodes to 22050 frames in two channels, far above this limit, so a short file can
  // stand for one that is too long.
  loader->maxDecodedSamples = 1000;
  load("s16.wav", 2);
  EXPECT_FALSE(player->clipAt(2));
  EXPECT_EQ(message(), "The audio is too long.\nLoad a shorter audio");
}

TEST_F(Import, TheSlotIsThePadPressedWhenTheLoadBegan) {
  loader->inumber = 2;
  ASSERT_TRUE(loader->load(path("s16.wav")));
  loader->inumber = 0;  // another pad is pressed while the file loads
  // The refused call must neither replace the running load nor redirect it: the file still lands
  // in slot 2, and slot 0, chosen in between, stays empty.
  EXPECT_FALSE(loader->load(path("cbr.mp3"))) << "one load at a time";
  finish();
  EXPECT_TRUE(player->clipAt(2));
  EXPECT_FALSE(player->clipAt(0));
}

TEST_F(Import, AnUnchangedFileIsNotDecodedAgainWhenThePadStarts) {
  loader->waitForLoads = false;  // the load runs over frames, as in a live run
  // Works on a copy, as the file is overwritten below and s16.wav is shared with the other tests.
  const fs::path copy = dir_->path() / "copy.wav";
  fs::copy_file(dir_->path() / "s16.wav", copy, fs::copy_options::overwrite_existing);
  loader->inumber = 0;
  ASSERT_TRUE(loader->load(copy.string()));
  finish();
  const qv::ClipPtr first = player->clipAt(0);
  world.tap("I1");
  EXPECT_FALSE(loader->loading()) << "started from its slot, no reload";
  EXPECT_TRUE(player->asource->isPlaying());
  world.tap("I1");
  fs::copy_file(dir_->path() / "mono22.wav", copy, fs::copy_options::overwrite_existing);
  // Both copies may be written within one tick of the file system's clock. Moving the time on by 5
  // s makes the change visible in the time stamp regardless.
  fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
  world.tap("I1");
  EXPECT_TRUE(loader->loading()) << "the file changed: it loads again";
  finish();
  ASSERT_TRUE(player->clipAt(0));
  EXPECT_NE(player->clipAt(0), first);
  // One channel proves that the new content was read, since the first file had two.
  EXPECT_EQ(player->clipAt(0)->channels(), 1);
}

TEST_F(Import, AFileDroppedOnAPadLoadsThere) {
  qv::ui::InputScript script;
  // The file is read beside the frames, so the later drops wait until the first has landed.
  ASSERT_TRUE(script.parse("0.1 drop I3 " + path("cbr.mp3") + "\n3.0 drop I1 " + path("notes.txt") +
                           "\n3.1 drop MessageBox " + path("s16.wav") + "\n"))
      << script.error();
  // The script's times are world time, so its drops happen only as frames are stepped.
  script.install(world.runtime());
  world.seconds(0.15);
  EXPECT_TRUE(world.logged("Dropped on I3: " + path("cbr.mp3")));
  finish();
  ASSERT_TRUE(player->clipAt(2));
  EXPECT_EQ(player->clipAt(2)->name(), path("cbr.mp3"));
  // finish() also moves the clock. If it ran past 3.0 the second drop would already have happened
  // and the checks below would no longer tell the drops apart.
  ASSERT_LT(world.runtime().time().time, 2.9);
  // Stops at 3.05, between the drops at 3.0 and 3.1, so the message belongs to notes.txt. The next
  // 0.1 s takes in the drop on the message box.
  world.seconds(3.05 - world.runtime().time().time);
  EXPECT_EQ(message(), "Select mp3 or WAV audio...");
  EXPECT_FALSE(player->clipAt(0));
  world.seconds(0.1);
  EXPECT_FALSE(loader->loading()) << "a drop beside the pads is not an import";
  EXPECT_FALSE(player->clipAt(1));
}

// A named pipe dropped on a pad used to block the frame loop in open() for good (and a
// SIGTERM with it). A drop is refused with a message; a pipe that reaches the loader anyway
// (made after the look) fails its read at once, and the frames go on.
TEST_F(Import, ANamedPipeIsRefusedAndNeverBlocksTheFrames) {
  // Nothing opens this pipe for writing, so a plain blocking open for reading would not return.
  const std::string fifo = path("pipe.wav");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  qv::ui::InputScript script;
  ASSERT_TRUE(script.parse("0.1 drop I2 " + fifo + "\n")) << script.error();
  script.install(world.runtime());
  world.seconds(0.3);
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(message(), "Not an audio file:\nit is a named pipe");
  EXPECT_TRUE(world.logged("is a named pipe, not a regular file; not loaded"));

  // Calls the loader directly, past the check made on a drop. The load is accepted and the refusal
  // comes from the read, so finish() must still see it end.
  loader->inumber = 1;
  ASSERT_TRUE(loader->load(fifo));
  finish();
  EXPECT_FALSE(player->clipAt(1));
  EXPECT_TRUE(world.logged("cannot read " + fifo + ": it is a named pipe, not a regular file"));
  ::unlink(fifo.c_str());
}

TEST_F(Import, ALongPressOpensTheBrowserOnlyWhileTheMicrophoneIsFree) {
  // The pad gets a clip first, because on an empty pad a mere tap asks for the browser and the
  // long press would prove nothing.
  load("s16.wav", 0);
  world.settings().setInt("micro", 1);
  world.press("I1");
  world.seconds(1.5);
  world.release("I1");
  // The log keeps its lines, so this check for absence has to come before the press that does ask
  // for the browser.
  EXPECT_FALSE(world.logged("no file browser")) << "refused while a take runs";
  world.settings().setInt("micro", 0);
  world.press("I1");
  world.seconds(2.5);
  world.release("I1");
  EXPECT_TRUE(world.logged("no file browser in this scene")) << "the browser was asked for";
}

}  // namespace
