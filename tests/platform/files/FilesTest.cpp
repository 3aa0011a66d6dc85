/*
 * Checks the file helpers and FileStream against a real file system, in a temporary folder that
 * the fixture makes before a test and removes after it. The tests set up their folders, links and
 * pipes with the standard library or POSIX calls, then compare what the helpers report with that
 * known state. Failures are checked as closely as successes: the error kind or message, and that a
 * refused call left the disk as it was. The stream tests go through create, write, seek and close
 * in order, since the position and the final bytes depend on each earlier step.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/FileStream.h"
#include "platform/files/Files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a string literal, because mkdtemp replaces the X's in place; root_
    // can be set only after it has.
    char templ[] = "/tmp/quorvel-files-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    root_ = templ;
  }
  // remove_all deletes symbolic links themselves and does not follow them, so the links made by
  // the tests need no special care.
  void TearDown() override { fs::remove_all(root_); }

  std::string path(const std::string& name) const { return files::joinPath(root_, name); }
  void writeBytes(const std::string& name, std::size_t n) const {
    // The stream is a temporary, destroyed at the end of this statement, so the n bytes are
    // flushed and the file closed before the test goes on.
    std::ofstream(path(name), std::ios::binary) << std::string(n, 'x');
  }

  std::string root_;
};

TEST_F(FilesTest, ListsFoldersAndFilesApartInReaddirOrderWithFullPaths) {
  for (const char* name : {"zeta", "alpha", "Mid", ".hidden"}) fs::create_directory(path(name));
  for (const char* name : {"b.wav", "a.mp3", "C.txt", ".dot.mp3"}) writeBytes(name, 3);
  fs::create_directory_symlink(path("alpha"), path("link-to-folder"));
  fs::create_symlink(path("a.mp3"), path("link-to-file"));
  fs::create_symlink(path("missing"), path("broken-link"));

  files::Listing folders = files::listFolders(root_);
  files::Listing plain = files::listFiles(root_ + "/");  // a trailing '/' must not double up
  ASSERT_TRUE(folders.ok()) << folders.message;
  ASSERT_TRUE(plain.ok()) << plain.message;

  // Links count as what they point to; broken links are neither.
  std::vector<std::string> expectFolders;
  std::vector<std::string> expectFiles;
  // The expected lists come from reading the same folder directly, without sorting, so the
  // comparisons below check the order as well as the names.
  DIR* dir = ::opendir(root_.c_str());
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || name == "broken-link") continue;
    // d_type describes the entry itself, so a link to a folder is not DT_DIR and has to be picked
    // out by name; link-to-file falls to the files, as it should.
    bool isFolder = e->d_type == DT_DIR || name == "link-to-folder";
    (isFolder ? expectFolders : expectFiles).push_back(root_ + "/" + name);
  }
  ::closedir(dir);
  EXPECT_EQ(folders.paths, expectFolders);
  EXPECT_EQ(plain.paths, expectFiles);
  // Four folders or files made above plus one working link in each list. The fixed count catches a
  // mistake that the expected lists might share.
  EXPECT_EQ(folders.paths.size(), 5u);
  EXPECT_EQ(plain.paths.size(), 5u);
}

TEST_F(FilesTest, ListingFailuresSayWhy) {
  writeBytes("plain", 1);
  struct Case {
    std::string folder;
    files::FileError error;
  };
  // A missing folder and an empty path are both NotFound, while a file in the folder's place is
  // NotAFolder.
  for (const Case& c :
       {Case{path("nope"), files::FileError::NotFound}, Case{path("plain"), files::FileError::NotAFolder},
        Case{"", files::FileError::NotFound}}) {
    for (const files::Listing& l : {files::listFiles(c.folder), files::listFolders(c.folder)}) {
      EXPECT_EQ(l.error, c.error) << c.folder;
      EXPECT_TRUE(l.paths.empty());
      EXPECT_NE(l.message.find("cannot list"), std::string::npos) << l.message;
    }
  }
}

TEST_F(FilesTest, ExistsSizeAndDeleteTellFilesFromFolders) {
  writeBytes("f.bin", 38);
  fs::create_directory(path("d"));
  EXPECT_TRUE(files::fileExists(path("f.bin")));
  EXPECT_FALSE(files::fileExists(path("d")));
  EXPECT_FALSE(files::fileExists(path("none")));
  EXPECT_FALSE(files::fileExists(""));
  EXPECT_TRUE(files::folderExists(path("d")));
  EXPECT_FALSE(files::folderExists(path("f.bin")));
  EXPECT_FALSE(files::folderExists(""));
  EXPECT_EQ(files::fileSize(path("f.bin")), 38);
  EXPECT_EQ(files::fileSize(path("d")), -1);
  EXPECT_EQ(files::fileSize(path("none")), -1);

  std::string why;
  // The folder is empty, so std::filesystem::remove would have deleted it; deleteFile has to
  // refuse it and name the reason.
  EXPECT_FALSE(files::deleteFile(path("d"), &why));
  EXPECT_NE(why.find("folder"), std::string::npos) << why;
  EXPECT_TRUE(files::folderExists(path("d")));
  EXPECT_FALSE(files::deleteFile(path("none"), &why));
  EXPECT_TRUE(files::deleteFile(path("f.bin")));
  EXPECT_FALSE(files::fileExists(path("f.bin")));
}

TEST_F(FilesTest, CreateFolderMakesParentsAndRefusesAFileInTheWay) {
  EXPECT_TRUE(files::createFolder(path("a/b/c/")));
  EXPECT_TRUE(files::folderExists(path("a/b/c")));
  EXPECT_TRUE(files::createFolder(path("a/b")));  // existing is fine
  writeBytes("blocker", 1);
  std::string why;
  // A parent in the path is a regular file, so no folder can be made beneath it.
  EXPECT_FALSE(files::createFolder(path("blocker/sub"), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(files::createFolder("", &why));
}

TEST_F(FilesTest, StreamIsCreatedNewWrittenSeekedAndClosed) {
  const std::string file = path("rec.wav");
  FileStream stream;
  ASSERT_TRUE(stream.createNew(file)) << stream.error();
  std::string header(44, '\0');
  ASSERT_TRUE(stream.write(header.data(), header.size()));
  ASSERT_TRUE(stream.write("abcdef", 6));
  // 44 header bytes and 6 more make 50.
  EXPECT_EQ(stream.position(), 50);
  EXPECT_EQ(stream.length(), 50);
  ASSERT_TRUE(stream.seek(0));
  ASSERT_TRUE(stream.write("RIFF", 4));
  EXPECT_EQ(stream.position(), 4);
  EXPECT_EQ(stream.length(), 50);  // overwriting does not grow the file
  // Ten bytes past the end of 50: writing there leaves bytes 50 to 59 as zeros and puts "Z" at 60,
  // for 61 bytes in all.
  ASSERT_TRUE(stream.seek(60));
  ASSERT_TRUE(stream.write("Z", 1));
  EXPECT_TRUE(stream.close());
  EXPECT_FALSE(stream.isOpen());
  // A second close has nothing to close and says so by returning false.
  EXPECT_FALSE(stream.close());

  auto content = files::readFile(file);
  ASSERT_TRUE(content);
  std::string expect = "RIFF" + std::string(40, '\0') + "abcdef" + std::string(10, '\0') + "Z";
  EXPECT_EQ(*content, expect);
}

TEST_F(FilesTest, StreamRefusesExistingFilesAndReportsMisuse) {
  writeBytes("taken.wav", 7);
  FileStream stream;
  EXPECT_FALSE(stream.createNew(path("taken.wav")));
  EXPECT_EQ(stream.errorKind(), files::FileError::AlreadyExists);
  EXPECT_EQ(files::fileSize(path("taken.wav")), 7);  // left untouched

  EXPECT_FALSE(stream.createNew(path("no/such/folder.wav")));
  EXPECT_EQ(stream.errorKind(), files::FileError::NotFound);
  EXPECT_FALSE(stream.createNew(""));

  // The failed createNew calls left the stream closed, so writes and seeks fail and position and
  // length are -1.
  EXPECT_FALSE(stream.write("x", 1));
  EXPECT_FALSE(stream.seek(0));
  EXPECT_EQ(stream.position(), -1);
  EXPECT_EQ(stream.length(), -1);

  ASSERT_TRUE(stream.createNew(path("one.wav")));
  EXPECT_FALSE(stream.createNew(path("two.wav")));  // still open on one.wav
  EXPECT_FALSE(files::fileExists(path("two.wav")));
  // A refused seek neither closes the stream nor moves it: "ok" still lands at the start of the
  // file.
  EXPECT_FALSE(stream.seek(-1));
  EXPECT_TRUE(stream.write("ok", 2));

  // Moving hands the open file over; the moved-from stream is closed.
  FileStream moved = std::move(stream);
  EXPECT_FALSE(stream.isOpen());
  // Written through the new owner, this must follow "ok" directly, which shows that the position
  // moved along with the file.
  EXPECT_TRUE(moved.write("!", 1));
  EXPECT_TRUE(moved.close());
  EXPECT_EQ(files::readFile(path("one.wav")).value_or(""), "ok!");
}

TEST_F(FilesTest, ReadAndAtomicWriteRoundTrip) {
  // The length is given because the text holds a zero byte, where a plain C string would end after
  // "a".
  std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(files::writeFileAtomic(path("blob"), binary));
  EXPECT_EQ(files::readFile(path("blob")).value_or(""), binary);
  // Shorter than the four bytes before it, so a write that did not replace the whole file would
  // leave a tail.
  ASSERT_TRUE(files::writeFileAtomic(path("blob"), "new"));
  EXPECT_EQ(files::readFile(path("blob")).value_or(""), "new");
  EXPECT_FALSE(files::fileExists(path("blob.tmp")));

  std::string why;
  EXPECT_FALSE(files::readFile(path("none"), &why));
  EXPECT_NE(why.find("cannot read"), std::string::npos);
  EXPECT_FALSE(files::readFile(root_, &why));  // a folder is not readable as a file
  // Missing parent folders are not created on the way; the write fails instead.
  EXPECT_FALSE(files::writeFileAtomic(path("no/such/dir/f"), "x", &why));
}

// Opening a named pipe used to wait for a writer, for good. Each of these is refused at once,
// saying what it is; a link to a regular file reads like the file.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndNothingElseWaits) {
  ASSERT_EQ(::mkfifo(path("pipe.wav").c_str(), 0600), 0);
  fs::create_directory(path("folder.wav"));
  writeBytes("real.wav", 5);
  fs::create_symlink(path("real.wav"), path("link.wav"));
  struct Case {
    std::string file;
    const char* says;  // nullptr: it opens
  };
  for (const Case& c : {Case{path("pipe.wav"), "it is a named pipe, not a regular file"},
                        Case{"/dev/null", "it is a device, not a regular file"},
                        Case{path("folder.wav"), "it is a folder, not a regular file"},
                        Case{path("link.wav"), nullptr}}) {
    std::string why;
    // An opened descriptor belongs to the caller, who has to close it; a refusal gives a negative
    // value and fills in the reason.
    const int fd = files::openRegularFile(c.file, &why);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(fd >= 0, c.says == nullptr) << c.file << ": " << why;
    if (c.says) {
      EXPECT_EQ(why, "cannot read " + c.file + ": " + c.says);
      // readFile has to refuse these too: a plain read of /dev/null would succeed with no bytes,
      // and one of the pipe would wait for a writer.
      EXPECT_FALSE(files::readFile(c.file));
    }
  }
  EXPECT_EQ(files::readFile(path("link.wav")).value_or(""), "xxxxx");
}

}  // namespace
}  // namespace qv
