// The app's MIDI connections, through RtMidi: a virtual input and a virtual output port named
// after the client ("Quorvel") that other programs connect to, plus one input and one output
// port chosen by name (a device or another program), reconnected whenever it comes back.
//
// open() tries the backends in order (ALSA's sequencer, then a JACK server) and keeps the first
// that opens; with none it says so in one log line and every call after it does nothing. The
// ports are re-listed by poll() about once a second, and a chosen port that went away or came
// back is logged once each way.
//
// Threads: RtMidi's own thread (the MIDI thread) only copies each incoming message into a
// preallocated lock-free queue (MidiQueue, one per input). Everything else is main thread:
// drain() hands the messages over in arrival order, send() writes to both outputs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/MidiMessage.h"
#include "platform/midi/MidiQueue.h"

class RtMidi;
class RtMidiIn;
class RtMidiOut;

namespace qv::midi {

class MidiPorts {
 public:
  enum class Backend { Alsa, Jack };
  struct Options {
    std::string clientName = "Quorvel";
    std::string input;   // an input port to connect, by name ("" none)
    std::string output;  // an output port to connect, by name ("" none)
    std::vector<Backend> backends{Backend::Alsa, Backend::Jack};
    double pollSeconds = 1.0;
    // A run that asked for MIDI warns when there is none; one that opens it by default (a
    // window on a machine without MIDI) only says so.
    bool asked = true;
  };

  explicit MidiPorts(Options options);
  ~MidiPorts();
  MidiPorts(const MidiPorts&) = delete;
  MidiPorts& operator=(const MidiPorts&) = delete;

  // Opens the virtual ports on the first backend that works and lists the ports. False when
  // no backend opened (logged once).
  bool open();
  bool isOpen() const { return open_; }
  // "ALSA", "JACK", or "" before a backend opened.
  std::string backendName() const;

  // Appends the messages that came in since the last call, in arrival order per input (the
  // virtual port's first). A full queue is logged once.
  void drain(std::vector<MidiMessage>& out);
  // Whether a message came in that drain() has not handed over yet.
  bool hasInput() const { return !virtualQueue_.empty() || !namedQueue_.empty(); }
  // Re-lists the ports and (re)connects the chosen ones when pollSeconds passed since the last
  // listing; `now` is any clock in seconds.
  void poll(double now);
  void refresh();
  // Writes to the virtual output and the connected output.
  void send(const MidiMessage& m);

  // The ports of others, as listed by the last refresh (our own are left out).
  const std::vector<std::string>& inputs() const { return inputs_; }
  const std::vector<std::string>& outputs() const { return outputs_; }
  // Chooses the port to connect ("" none): an exact name, else the first port whose name
  // contains it. Connects at once when it is there, else when it appears.
  void setInput(const std::string& name);
  void setOutput(const std::string& name);
  const std::string& input() const { return wantIn_; }
  const std::string& output() const { return wantOut_; }
  // The full name of the connected port ("" when not connected).
  const std::string& connectedInput() const { return haveIn_; }
  const std::string& connectedOutput() const { return haveOut_; }
  // Grows each time an output is opened or connected: whoever sends state sends all of it.
  int outputGeneration() const { return outputGeneration_; }
  uint64_t dropped() const { return virtualQueue_.dropped() + namedQueue_.dropped(); }

  // RtMidi's error callback (any thread): collected while a call of ours runs, else logged.
  void handleError(const std::string& text);

 private:
  [[nodiscard]] bool tryBackend(Backend backend, std::string& why);
  void closeAll();
  void reconnectInput(const std::vector<std::string>& all);
  void reconnectOutput(const std::vector<std::string>& all);
  // Switches the port chosen by name: the one connected is closed (`port` is not null then),
  // and the new one is opened when it is there. `kind` names it in the log ("input", "output").
  void choose(RtMidi* port, const char* kind, const std::string& name, std::string& want, std::string& have,
              bool& missingLogged);
  // Closes `port` when the port it holds has gone, and opens the wanted one when it is there;
  // true when it connected now. `kind` names it in the log.
  bool reconnect(RtMidi& port, const char* kind, const std::vector<std::string>& all, const std::string& want,
                 std::string& have, bool& missingLogged);
  bool ours(const std::string& portName) const;
  void beginCapture();
  std::string endCapture();

  Options options_;
  // The queues outlive the inputs that write into them (members go in reverse order).
  MidiQueue virtualQueue_;
  MidiQueue namedQueue_;
  std::unique_ptr<RtMidiIn> virtualIn_, namedIn_;
  std::unique_ptr<RtMidiOut> virtualOut_, namedOut_;
  bool open_ = false;
  Backend backend_ = Backend::Alsa;
  std::vector<std::string> inputs_, outputs_;
  std::string wantIn_, wantOut_, haveIn_, haveOut_;
  bool missingInLogged_ = false, missingOutLogged_ = false;
  double lastPoll_ = -1e9;
  int outputGeneration_ = 0;
  uint64_t droppedLogged_ = 0;

  std::mutex errorMutex_;
  std::atomic<bool> capturing_{false};
  std::string captured_;
};

}  // namespace qv::midi
