/*
 * Offers the app one virtual input and output that other programs can connect to, plus one input
 * and output that follow a device chosen by name. open() settles on the first backend that works,
 * and poll() then calls refresh(), which lists the ports and lets reconnect() drop or make the
 * named connections. Incoming bytes travel from RtMidi's thread through two queues to whoever
 * calls drain(), while send() goes straight out. RtMidi's error texts arrive in handleError(),
 * which stores them while a capture is on and logs them otherwise.
 */
#include "platform/midi/MidiPorts.h"

#include <RtMidi.h>
#include <dlfcn.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>

#include "platform/log/Log.h"

namespace qv::midi {
namespace {

// RtMidi's callbacks run on its MIDI thread: copy the bytes, nothing else.
void onMessage(double, std::vector<unsigned char>* message, void* queue) {
  // MidiMessage holds three bytes, so this size check is also what keeps the copy below in bounds.
  if (!message || message->empty() || message->size() > 3) return;
  MidiMessage m;
  m.size = static_cast<uint8_t>(message->size());
  std::copy(message->begin(), message->end(), m.bytes.begin());
  static_cast<MidiQueue*>(queue)->push_rt(m);
}

// With an error callback set, RtMidi reports failures here instead of throwing, so callers look at
// the captured text as well as catching exceptions.
void onError(RtMidiError::Type, const std::string& text, void* self) {
  static_cast<MidiPorts*>(self)->handleError(text);
}

RtMidi::Api apiOf(MidiPorts::Backend b) {
  return b == MidiPorts::Backend::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

const char* nameOf(MidiPorts::Backend b) { return b == MidiPorts::Backend::Alsa ? "ALSA" : "JACK"; }

// The JACK library prints every failed connection attempt on stderr; what matters reaches our
// log through RtMidi's error callback instead.
void quietJack(const char*) {}

// ALSA prints its own line when there is no sequencer device. We load it at run time, as the
// desktop's --quiet does, so that nothing here depends on the library being present.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void setAlsaQuiet(bool quiet) {
  // Loaded on the first call and kept for the life of the process; if that load fails, later calls
  // do nothing.
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(quiet ? &quietAlsa : nullptr);
  }
}

// A port name matches a wanted name exactly, or else by containing it.
int matchIndex(const std::vector<std::string>& names, const std::string& want) {
  // Every string contains the empty string, so without this test an empty wish would pick the
  // first port.
  if (want.empty()) return -1;
  // The exact pass runs over the whole list first: wanting "Synth" among "Synth 2" and "Synth"
  // gives index 1, not 0.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == want) return static_cast<int>(i);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].find(want) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// RtMidi prints to stderr when a backend is missing, before any callback can take the text, so
// each backend is looked for first in a way that prints nothing.
bool backendThere(MidiPorts::Backend b, const std::string& clientName, std::string& why) {
  if (b == MidiPorts::Backend::Alsa) {
    if (access("/dev/snd/seq", R_OK | W_OK) == 0) return true;
    why = "no sequencer device /dev/snd/seq";
    return false;
  }
  jack_status_t status{};
  // JackNoStartServer keeps the probe from launching a server just because we looked for one.
  jack_client_t* probe = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
  if (!probe) {
    why = "no JACK server running";
    return false;
  }
  jack_client_close(probe);
  return true;
}

template <class Port>
std::vector<std::string> listPorts(Port& port) {
  std::vector<std::string> names;
  const unsigned n = port.getPortCount();
  for (unsigned i = 0; i < n; ++i) names.push_back(port.getPortName(i));
  return names;
}

}  // namespace

MidiPorts::MidiPorts(Options options) : options_(std::move(options)) {
  wantIn_ = options_.input;
  wantOut_ = options_.output;
  // These handlers are global to the JACK library, and are set here so that they are in place
  // before open() probes for a server.
  jack_set_error_function(quietJack);
  jack_set_info_function(quietJack);
}

MidiPorts::~MidiPorts() { closeAll(); }

std::string MidiPorts::backendName() const { return open_ ? nameOf(backend_) : ""; }

void MidiPorts::handleError(const std::string& text) {
  if (capturing_.load()) {
    std::lock_guard lock(errorMutex_);
    // Only the first text of a capture is kept; later ones are neither stored nor logged.
    if (captured_.empty()) captured_ = text;
    return;
  }
  log::warning("MIDI: " + text);
}

// Captures do not nest: a second begin would clear the first one's text, so each is ended before a
// method that starts its own is called.
void MidiPorts::beginCapture() {
  std::lock_guard lock(errorMutex_);
  captured_.clear();
  capturing_ = true;
}

std::string MidiPorts::endCapture() {
  capturing_ = false;
  std::lock_guard lock(errorMutex_);
  // The move leaves captured_ in an unspecified state; beginCapture() clears it before the next
  // use.
  return std::move(captured_);
}

void MidiPorts::closeAll() {
  // Inputs first: their callbacks write into the queues.
  virtualIn_.reset();
  namedIn_.reset();
  virtualOut_.reset();
  namedOut_.reset();
  // The wanted names are left alone, so a later open() connects to the same devices again.
  open_ = false;
  haveIn_.clear();
  haveOut_.clear();
}

// Success is judged by `why` still being empty at the end, so the caller must pass in an empty
// string. On failure closeAll() removes whatever was already made, leaving nothing behind for the
// next backend.
bool MidiPorts::tryBackend(Backend backend, std::string& why) {
  if (!backendThere(backend, options_.clientName, why)) return false;
  const RtMidi::Api api = apiOf(backend);
  setAlsaQuiet(true);
  beginCapture();
  try {
    // The error callback is set right after each construction: RtMidi reports a missing
    // server as a warning, which it would otherwise print and ignore.
    virtualIn_ = std::make_unique<RtMidiIn>(api, options_.clientName);
    virtualIn_->setErrorCallback(onError, this);
    virtualIn_->setCallback(onMessage, &virtualQueue_);
    virtualIn_->openVirtualPort(options_.clientName);
    virtualOut_ = std::make_unique<RtMidiOut>(api, options_.clientName);
    virtualOut_->setErrorCallback(onError, this);
    if (captured_.empty()) virtualOut_->openVirtualPort(options_.clientName);
    namedIn_ = std::make_unique<RtMidiIn>(api, options_.clientName);
    namedIn_->setErrorCallback(onError, this);
    namedIn_->setCallback(onMessage, &namedQueue_);
    namedOut_ = std::make_unique<RtMidiOut>(api, options_.clientName);
    namedOut_->setErrorCallback(onError, this);
  } catch (const RtMidiError& e) {
    why = e.getMessage();
  } catch (const std::exception& e) {
    why = e.what();
  }
  // Reached after a caught exception too, so neither the capture nor the ALSA silence outlives the
  // attempt. An exception's text wins over a captured one.
  std::string reported = endCapture();
  setAlsaQuiet(false);
  if (why.empty()) why = reported;
  if (why.empty()) return true;
  closeAll();
  return false;
}

bool MidiPorts::open() {
  if (open_) return true;
  std::string reasons;
  for (Backend b : options_.backends) {
    std::string why;
    if (tryBackend(b, why)) {
      // Must be set before refresh(), which returns at once while open_ is false.
      open_ = true;
      backend_ = b;
      ++outputGeneration_;
      log::info(std::string("MIDI: ports \"") + options_.clientName + "\" open (" + nameOf(b) + ")");
      refresh();
      return true;
    }
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    reasons += std::string(reasons.empty() ? "" : "; ") + nameOf(b) + ": " + why;
  }
  log::write(options_.asked ? log::Level::Warning : log::Level::Info,
             "MIDI: no MIDI system opened (" + reasons + "); running without MIDI");
  return false;
}

// Appends to `out` without clearing it. Messages from the virtual port come before those from the
// named one, whatever order they arrived in across the two.
void MidiPorts::drain(std::vector<MidiMessage>& out) {
  MidiMessage m;
  while (virtualQueue_.pop(m)) out.push_back(m);
  while (namedQueue_.pop(m)) out.push_back(m);
  const uint64_t lost = dropped();
  // droppedLogged_ turns nonzero with the first report and so keeps later overflows out of the
  // log.
  if (lost > 0 && droppedLogged_ == 0) {
    log::warning("MIDI: the input queue overflowed; " + std::to_string(lost) +
                 " messages were dropped (later drops are counted, not logged)");
    droppedLogged_ = lost;
  }
}

void MidiPorts::poll(double now) {
  if (!open_ || now - lastPoll_ < options_.pollSeconds) return;
  refresh();
  lastPoll_ = now;
}

// With the client name "Quorvel", "Quorvel:in" and "Quorvel-01:in" are ours, while "Quorvel2:in"
// is not. Leaving ours out keeps a wanted name from connecting the app to itself.
bool MidiPorts::ours(const std::string& portName) const {
  const std::string& c = options_.clientName;
  // JACK names a second client of the same name "Quorvel-01"; ALSA keeps the name.
  return portName.compare(0, c.size(), c) == 0 && portName.size() > c.size() &&
         (portName[c.size()] == ':' || portName[c.size()] == '-');
}

void MidiPorts::refresh() {
  if (!open_) return;
  beginCapture();
  std::vector<std::string> allIn, allOut;
  try {
    allIn = listPorts(*namedIn_);
    allOut = listPorts(*namedOut_);
  } catch (const RtMidiError& e) {
    log::warning("MIDI: cannot list the ports: " + e.getMessage());
  }
  // Ended here because reconnect() runs a capture of its own.
  endCapture();
  inputs_.clear();
  outputs_.clear();
  for (const auto& n : allIn)
    if (!ours(n)) inputs_.push_back(n);
  for (const auto& n : allOut)
    if (!ours(n)) outputs_.push_back(n);
  reconnectInput(inputs_);
  reconnectOutput(outputs_);
}

void MidiPorts::reconnectInput(const std::vector<std::string>& all) {
  reconnect(*namedIn_, "input", all, wantIn_, haveIn_, missingInLogged_);
}

void MidiPorts::reconnectOutput(const std::vector<std::string>& all) {
  // The generation rises when a backend opens and when a named output connects, not when one goes
  // away.
  if (reconnect(*namedOut_, "output", all, wantOut_, haveOut_, missingOutLogged_)) ++outputGeneration_;
}

// Returns true only when this call made a new connection. A lost port is searched for again by
// `want`, not by its old full name: wanting "Keys", a device that left as "Keys 20:0" and is back
// as "Keys 24:0" is found in the same call.
bool MidiPorts::reconnect(RtMidi& port, const char* kind, const std::vector<std::string>& all,
                          const std::string& want, std::string& have, bool& missingLogged) {
  const std::string what = std::string("MIDI: ") + kind + " ";
  if (!have.empty() && std::find(all.begin(), all.end(), have) == all.end()) {
    port.closePort();
    log::info(what + have + " went away; waiting for it to come back");
    have.clear();
    // The line just logged already says we are waiting, so the "not there" notice below is
    // skipped.
    missingLogged = true;
  }
  if (!have.empty() || want.empty()) return false;
  const int i = matchIndex(all, want);
  if (i < 0) {
    if (!missingLogged) log::info(what + want + " is not there; connecting when it appears");
    missingLogged = true;
    return false;
  }
  beginCapture();
  try {
    // Our port's index in RtMidi's list, which also holds our own ports.
    const auto names = listPorts(port);
    // `all` lacks our own ports, so its indexes differ from RtMidi's: with "Quorvel:in" and "Keys"
    // listed, "Keys" is 0 in `all` but must be opened as 1. If the port vanished since the
    // listing, nothing is opened and the isPortOpen() test below reports it.
    const auto at = std::find(names.begin(), names.end(), all[size_t(i)]);
    if (at != names.end())
      port.openPort(unsigned(at - names.begin()), options_.clientName + (std::string(kind) == "input" ? " in" : " out"));
  } catch (const RtMidiError&) {
  }
  const std::string err = endCapture();
  if (!err.empty() || !port.isPortOpen()) {
    log::warning("MIDI: cannot connect " + std::string(kind) + " " + all[size_t(i)] + (err.empty() ? "" : ": " + err));
    port.closePort();
    return false;
  }
  have = all[size_t(i)];
  missingLogged = false;
  log::info(what + have + " connected");
  return true;
}

// Works before open() as well: `port` is null then, but `have` is empty, so it is not touched, and
// the name waits in `want` until open() refreshes. An empty name disconnects and stays
// disconnected.
void MidiPorts::choose(RtMidi* port, const char* kind, const std::string& name, std::string& want,
                       std::string& have, bool& missingLogged) {
  if (name == want) return;
  want = name;
  missingLogged = false;
  if (!have.empty()) {
    port->closePort();
    log::info(std::string("MIDI: ") + kind + " " + have + " disconnected");
    have.clear();
  }
  refresh();
}

void MidiPorts::setInput(const std::string& name) {
  choose(namedIn_.get(), "input", name, wantIn_, haveIn_, missingInLogged_);
}

void MidiPorts::setOutput(const std::string& name) {
  choose(namedOut_.get(), "output", name, wantOut_, haveOut_, missingOutLogged_);
}

void MidiPorts::send(const MidiMessage& m) {
  // open_ being true guarantees that both output objects exist.
  if (!open_ || m.size == 0) return;
  virtualOut_->sendMessage(m.bytes.data(), m.size);
  if (!haveOut_.empty()) namedOut_->sendMessage(m.bytes.data(), m.size);
}

}  // namespace qv::midi
