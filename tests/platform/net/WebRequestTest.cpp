/*
 * Drives web requests against temporary files and a loopback HTTP server, and checks their bytes,
 * errors, status and progress. A request is started on a WebRequests owner and moves forward as
 * the test polls that owner in a loop shaped like a frame loop; the results are read once done()
 * holds. Several tests also time the polls, since a poll that waited for a disk, pipe or server
 * would stall the frames. The rest covers requests that are aborted, restarted or outlive their
 * owner, and the conversion between file addresses and paths.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/WebRequest.h"
#include "platform/net/WebRequests.h"
#include "tests/platform/net/LoopbackServer.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Polls like the frame loop does (a few ms per "frame") until every request is done or the
// time is up. Returns the longest single poll, to check that polling never blocks.
Clock::duration pollUntilDone(WebRequests& owner, const std::vector<WebRequest*>& requests,
                              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  Clock::duration longest{};
  // Running into the limit is not reported here: the function just returns, so callers check
  // done() themselves. The limit is looked at between polls only, so it cannot cut short a poll
  // that blocks.
  auto end = Clock::now() + limit;
  auto allDone = [&] {
    for (WebRequest* r : requests) {
      if (!r->done()) return false;
    }
    return true;
  };
  while (!allDone() && Clock::now() < end) {
    auto before = Clock::now();
    owner.poll();
    longest = std::max(longest, Clock::now() - before);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return longest;
}

// Gives each test an empty directory and an owner of its own, so files and running counts never
// carry over from one test to another.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/quorvel-net-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string put(const std::string& name, const std::string& content) const {
    fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the content is
    // written out before a request can open the path.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  fs::path dir_;
  // Outlives the requests in the test bodies, which are locals; the test about the order of
  // destruction makes a separate owner.
  WebRequests owner_;
};

TEST_F(WebRequestTest, FileAddressesDeliverTheBytesOfPathsAsTheAppBuildsThem) {
  // The length is given because the literal holds zero bytes: without it the string would stop
  // after "RIFF", 4 bytes instead of 8.
  std::string binary("RIFF\0\0\xff\x01", 8);
  struct Case {
    std::string name;
    std::string content;
  };
  const Case cases[] = {
      {"rec.wav", binary},
      {"my song #1 (final)?.mp3", "spaces, hash, question mark"},
      {"\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.wav", "non-ASCII name"},
      {"100%.wav", "a literal percent sign"},
      {"empty.wav", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = put(c.name, c.content);
    WebRequest request(owner_);
    // The path goes in unescaped, as the app builds it. Under plain URL rules "my song #1
    // (final)?.mp3" would end at the '#', so the file is found only if such characters are taken
    // as part of the path.
    ASSERT_TRUE(request.start("file://" + path));
    EXPECT_FALSE(request.done());
    pollUntilDone(owner_, {&request});
    ASSERT_TRUE(request.done());
    EXPECT_EQ(request.error(), "");
    EXPECT_FALSE(request.failed());
    EXPECT_EQ(request.text(), c.content);
    EXPECT_EQ(request.receivedBytes(), c.content.size());
    EXPECT_EQ(std::string(request.bytes().begin(), request.bytes().end()), c.content);
    EXPECT_EQ(request.progress(), 1.f);
    // No HTTP answer is involved in reading a file, so the status stays 0 even on success.
    EXPECT_EQ(request.status(), 0);
  }
}

TEST_F(WebRequestTest, FailuresCarryCurlsOwnErrorText) {
  const std::string missing = (dir_ / "missing.wav").string();
  struct Case {
    std::string url;
    std::string error;
  };
  const Case cases[] = {
      {"file://" + missing, "cannot read " + missing + ": No such file or directory"},
      {"ftp://127.0.0.1/x", "Protocol \"ftp\" not supported or disabled in libcurl"},
      {"", "URL using bad/illegal format or missing URL"},
      {"http://127.0.0.1:1/", ""},  // nothing listens on port 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequest request(owner_);
    // The result of start() is not checked: whether an address is refused at once or fails during
    // a poll, the request must end as done and failed.
    request.start(c.url);
    pollUntilDone(owner_, {&request});
    ASSERT_TRUE(request.done());
    EXPECT_TRUE(request.failed());
    // An empty expected text means the wording is left open; the check below still demands that
    // there is some message.
    if (!c.error.empty()) {
      EXPECT_EQ(request.error(), c.error);
    }
    EXPECT_FALSE(request.error().empty());
    EXPECT_LT(request.progress(), 1.f);
    EXPECT_EQ(request.status(), 0);
  }
}

TEST_F(WebRequestTest, LoopbackHttpAnswersStatusesAndRedirects) {
  test::LoopbackServer server;
  WebRequest hello(owner_), missing(owner_), empty(owner_), redirected(owner_), toFile(owner_);
  hello.start(server.url("/hello"));
  missing.start(server.url("/missing"));
  empty.start(server.url("/empty"));
  redirected.start(server.url("/to-hello"));
  toFile.start(server.url("/to-file"));
  // Requests count as running from start() on, before the first poll.
  EXPECT_EQ(owner_.running(), 5u);
  pollUntilDone(owner_, {&hello, &missing, &empty, &redirected, &toFile});
  EXPECT_EQ(owner_.running(), 0u);

  EXPECT_EQ(hello.error(), "");
  EXPECT_EQ(hello.status(), 200);
  EXPECT_EQ(hello.text(), "hello from loopback");
  EXPECT_EQ(hello.progress(), 1.f);

  EXPECT_EQ(missing.status(), 404);
  EXPECT_EQ(missing.error(), "The requested URL returned error: 404");
  // An HTTP error still delivers the body that came with it, so a caller can have an error and a
  // text at once.
  EXPECT_EQ(missing.text(), "no such page");

  EXPECT_EQ(empty.error(), "");
  EXPECT_EQ(empty.status(), 200);
  EXPECT_TRUE(empty.text().empty());

  EXPECT_EQ(redirected.status(), 200);
  EXPECT_EQ(redirected.text(), "hello from loopback");

  // A web answer may never send the app into a local file.
  EXPECT_TRUE(toFile.failed());
  EXPECT_TRUE(toFile.text().empty());
}

TEST_F(WebRequestTest, ProgressGrowsWhileDataArrivesAndPollingNeverBlocks) {
  test::LoopbackServer server;
  WebRequest request(owner_);
  request.start(server.url("/half"));
  auto end = Clock::now() + std::chrono::seconds(10);
  Clock::duration longest{};
  // The server sends 500 of 1000 bytes and holds the rest until release(), so progress comes to
  // rest at 500 / 1000 = 0.5 and the loop can wait for exactly that.
  while (request.progress() < 0.5f && Clock::now() < end) {
    auto before = Clock::now();
    owner_.poll();
    longest = std::max(longest, Clock::now() - before);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FLOAT_EQ(request.progress(), 0.5f);
  EXPECT_FALSE(request.done());
  EXPECT_EQ(request.receivedBytes(), 500u);
  // Polls keep returning at once while the server holds the rest back.
  for (int i = 0; i < 20; ++i) {
    auto before = Clock::now();
    owner_.poll();
    longest = std::max(longest, Clock::now() - before);
  }
  EXPECT_FALSE(request.done());
  EXPECT_LT(longest, std::chrono::milliseconds(250));
  server.release();
  pollUntilDone(owner_, {&request});
  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.text(), std::string(1000, 'h'));
  EXPECT_EQ(request.progress(), 1.f);
}

TEST_F(WebRequestTest, TimeoutsAbortsAndRestartsEndRequestsCleanly) {
  test::LoopbackServer server;
  WebRequest slow(owner_);
  slow.setTimeout(0.2);
  auto started = Clock::now();
  slow.start(server.url("/silent"));
  auto longest = pollUntilDone(owner_, {&slow});
  auto took = Clock::now() - started;
  ASSERT_TRUE(slow.done());
  EXPECT_NE(slow.error().find("timed out"), std::string::npos) << slow.error();
  // Slightly under the 200 ms timeout, to leave room for rounding in the timers; the upper bound
  // below is wide for slow machines.
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_LT(longest, std::chrono::milliseconds(250));

  // The same request object starts again, afresh.
  slow.setTimeout(0);
  slow.start(server.url("/hello"));
  EXPECT_FALSE(slow.done());
  EXPECT_EQ(slow.error(), "");
  pollUntilDone(owner_, {&slow});
  EXPECT_EQ(slow.text(), "hello from loopback");

  WebRequest abandoned(owner_);
  abandoned.start(server.url("/silent"));
  owner_.poll();
  abandoned.abort();
  // abort() finishes the request by itself: no poll runs between it and these checks.
  EXPECT_TRUE(abandoned.done());
  EXPECT_EQ(abandoned.error(), "request abandoned");
  EXPECT_EQ(owner_.running(), 0u);

  // Restarting a running request drops the old transfer.
  WebRequest restarted(owner_);
  restarted.start(server.url("/silent"));
  owner_.poll();
  restarted.start(server.url("/hello"));
  // One and not two: the transfer to /silent must leave the owner at the moment of the restart,
  // not at a later poll.
  EXPECT_EQ(owner_.running(), 1u);
  pollUntilDone(owner_, {&restarted});
  EXPECT_EQ(restarted.text(), "hello from loopback");
}

TEST_F(WebRequestTest, RequestsAndTheirOwnerMayDieInEitherOrder) {
  test::LoopbackServer server;
  {
    // Held by pointer so that the owner can be destroyed while requests made on it are still in
    // scope.
    auto owner = std::make_unique<WebRequests>();
    WebRequest outlives(*owner);
    WebRequest idle(*owner);
    outlives.start(server.url("/silent"));
    {
      WebRequest diesFirst(*owner);
      diesFirst.start(server.url("/silent"));
      owner->poll();
      // These are outlives and diesFirst; idle was never started and does not count. Leaving the
      // scope destroys diesFirst, which must take its transfer out of the owner.
      EXPECT_EQ(owner->running(), 2u);
    }
    EXPECT_EQ(owner->running(), 1u);
    owner.reset();
    // The owner's destructor ends what is still running, so done() holds without another poll and
    // a loop waiting on it cannot hang.
    EXPECT_TRUE(outlives.done());
    EXPECT_NE(outlives.error().find("owner was destroyed"), std::string::npos);
    // With the owner gone start() reports false, yet it also leaves the request done with an
    // error, so code that looks only at done() and error() sees the failure too.
    EXPECT_FALSE(idle.start(server.url("/hello")));
    EXPECT_TRUE(idle.done());
    EXPECT_FALSE(idle.error().empty());
    outlives.poll();  // harmless without an owner
  }
  // A request without an owner of its own making drives itself.
  WebRequest alone;
  alone.start(server.url("/hello"));
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!alone.done() && Clock::now() < end) {
    alone.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(alone.text(), "hello from loopback");
}

TEST_F(WebRequestTest, LargeFilesAreReadBesideTheFrameLoop) {
  std::string content;
  // Makes the file longer than three slices. Counting numbers, unlike a repeated byte, show up a
  // slice that is lost, doubled or out of order.
  for (int i = 0; content.size() < 3 * WebRequest::kFileSliceBytes + 12345; ++i) {
    content += std::to_string(i) + ",";
  }
  std::string path = put("big take.wav", content);
  WebRequest request(owner_);
  request.start("file://" + path);
  EXPECT_FALSE(request.done()) << "nothing is read inside start()";
  std::vector<float> seen;
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!request.done() && Clock::now() < end) {
    owner_.poll();
    seen.push_back(request.progress());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(request.done());
  EXPECT_EQ(request.error(), "");
  // Compared inside EXPECT_TRUE so that a mismatch does not print both long strings.
  EXPECT_TRUE(request.text() == content);
  ASSERT_FALSE(seen.empty());
  // Equal neighbours pass: a poll may find nothing new.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The loop ends after the poll that completes the request, so only the last sample may be 1.
  // Progress reaching 1 before done() would put a 1 earlier in the list and fail here.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_LT(seen[i], 1.f);
  EXPECT_EQ(seen.back(), 1.f);
}

// A named pipe dropped on the app used to block the frame loop in open() until a writer came,
// for good. Nothing but a regular file is opened; each of these fails at once, saying what it is.
TEST_F(WebRequestTest, OnlyRegularFilesAreReadAndNothingElseBlocksThePoll) {
  // No writer ever opens this pipe, so a plain blocking open for reading would never return.
  const fs::path fifo = dir_ / "pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir_ / "folder.wav";
  fs::create_directory(folder);
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {fifo.string(), "it is a named pipe, not a regular file"},
      {"/dev/zero", "it is a device, not a regular file"},
      {folder.string(), "it is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request(owner_);
    request.start("file://" + c.path);
    const auto longest = pollUntilDone(owner_, {&request}, std::chrono::seconds(5));
    ASSERT_TRUE(request.done()) << "the request hangs";
    EXPECT_EQ(request.error(), "cannot read " + c.path + ": " + c.says);
    EXPECT_LT(longest, std::chrono::milliseconds(500));
  }
  // A request given up while its file is still being read lets go at once.
  std::string path = put("abandoned.wav", std::string(3 * WebRequest::kFileSliceBytes, 'a'));
  auto started = Clock::now();
  {
    // The inner scope puts the request's destructor inside the measured time; a destructor that
    // waited too long for the read would show up here.
    WebRequest request(owner_);
    request.start("file://" + path);
  }
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
}

TEST(WebRequestUrl, FileAddressesNameTheirPath) {
  struct Case {
    std::string url;
    std::string path;
  };
  // Escapes are decoded, so "/x/%20y%41" becomes "/x/ yA", while a '%' without two hex digits
  // stays as it is. An empty path means refusal: another host, an encoded zero byte, which would
  // cut a C path short, or another scheme.
  for (const Case& c : {Case{"file:///a b/c.wav", "/a b/c.wav"}, Case{"file:///x/%20y%41", "/x/ yA"},
                        Case{"file:///x/100%", "/x/100%"}, Case{"file://localhost/etc/x", "/etc/x"},
                        Case{"file://other.host/x", ""}, Case{"file:///x%00y", ""},
                        Case{"https://a/b", ""}}) {
    EXPECT_EQ(WebRequest::filePath(c.url), c.path) << c.url;
  }
}

TEST_F(WebRequestTest, BodiesOverTheLimitFail) {
  std::string path = put("big.bin", std::string(5000, 'b'));
  test::LoopbackServer server;
  // Both bodies are over the 10 bytes allowed, 5000 in the file and 19 from /hello, and both ways
  // of loading must report the same error.
  for (const std::string& url : {"file://" + path, server.url("/hello")}) {
    WebRequest request(owner_);
    request.setMaxBytes(10);
    request.start(url);
    pollUntilDone(owner_, {&request});
    EXPECT_TRUE(request.failed());
    EXPECT_NE(request.error().find("Maximum file size exceeded"), std::string::npos) << request.error();
  }
}

TEST(WebRequestUrl, FileAddressesAreEncodedOnlyWhereNeeded) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"file:///a b/c#d?.wav", "file:///a%20b/c%23d%3F.wav"},
      {"file:///x/%20y", "file:///x/%20y"},    // an escape stays
      {"file:///x/100%", "file:///x/100%25"},  // a bare percent does not
      {"FILE:///\xC3\xBC", "FILE:///%C3%BC"},
      {"https://example.invalid/a b", "https://example.invalid/a b"},  // not a file address
  };
  // '#' and '?' have to become %23 and %3F, or a URL parser would take the rest of the name for a
  // fragment or query. Existing escapes are kept, so "%20" does not turn into "%2520".
  for (const Case& c : cases) EXPECT_EQ(WebRequest::encodeFileUrl(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qv
