// The executable and MIDI: runs that did not ask for it never touch a MIDI system; one that
// asks, on a machine with none, runs on and says so in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

size_t linesWith(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

TEST(MidiExecutable, OnlyARunThatAsksOpensMidiAndWithoutASystemItRunsOnWithOneLine) {
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
  TempDir data;
  // A server name nobody runs: the run meets no JACK server even where one is running.
  const std::vector<std::string> env = {"JACK_DEFAULT_SERVER=quorvel-none-" + std::to_string(getpid()),
                                        "JACK_NO_START_SERVER=1"};
  const std::vector<std::string> base = {quorvelPath(), "--headless", "--seconds", "0.5", "--data-dir",
                                         data.path().string()};
  auto quiet = runProgram(base, env);
  EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(linesWith(quiet.output, "MIDI"), 0u) << quiet.output;

  for (const std::vector<std::string>& ask : {std::vector<std::string>{"--midi"}, {"--midi-in", "Grid"}}) {
    std::vector<std::string> args = base;
    args.insert(args.end(), ask.begin(), ask.end());
    auto r = runProgram(args, env);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(linesWith(r.output, "MIDI"), 1u) << r.output;
    EXPECT_NE(r.output.find("running without MIDI"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace qv::test
