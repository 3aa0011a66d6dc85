/*
 * Starts a peer program with its stdin and stdout on two pipes and talks to it in lines, one
 * command out and one answer back. Questions go through ask(), which writes the command and then
 * blocks in readLine(). Answers carry no id, so they match commands by order alone. The destructor
 * ends the child and reaps it.
 */
#include "tests/app/link/PeerProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace link_test {

PeerProcess::PeerProcess(const std::string& program, double bpm) {
  int toPeer[2], fromPeer[2];
  if (pipe(toPeer) != 0) return;
  if (pipe(fromPeer) != 0) {
    close(toPeer[0]);
    close(toPeer[1]);
    return;
  }
  const std::string tempo = std::to_string(bpm);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toPeer[0], 0);
    dup2(fromPeer[1], 1);
    close(toPeer[0]);
    close(toPeer[1]);
    close(fromPeer[0]);
    close(fromPeer[1]);
    execl(program.c_str(), program.c_str(), tempo.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy of the write end closed, a peer that exits gives end of file at once
  // rather than a wait for the deadline.
  close(toPeer[0]);
  close(fromPeer[1]);
  in_ = toPeer[1];
  out_ = fromPeer[0];
  if (pid_ < 0) {
    close(in_);
    close(out_);
    in_ = out_ = -1;
  }
}

PeerProcess::~PeerProcess() {
  if (pid_ <= 0) return;
  const std::string quit = "quit\n";
  (void)!write(in_, quit.data(), quit.size());
  // End of input also ends the peer's command loop, should the quit line not get through.
  close(in_);
  // The peer leaves the session and ends by itself; a stuck one is ended after a grace.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char sink[256];
      if (read(out_, sink, sizeof sink) <= 0) p.fd = -1;
    }
  }
  close(out_);
}

std::string PeerProcess::readLine() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      // Bytes after the newline stay in pending_ for the next call.
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return "";
    pending_.append(buffer, size_t(n));
  }
}

std::string PeerProcess::ask(const std::string& command) {
  if (pid_ <= 0) return "";
  const std::string line = command + "\n";
  if (write(in_, line.data(), line.size()) != ssize_t(line.size())) return "";
  const std::string answer = readLine();
  const auto space = answer.find(' ');
  // "playing 1" gives "1"; a bare "ok" comes back whole.
  return space == std::string::npos ? answer : answer.substr(space + 1);
}

// A failed ask returns "", which reads as 0, just like a real answer of 0.
double PeerProcess::askNumber(const std::string& command) { return std::atof(ask(command).c_str()); }

}  // namespace link_test
