// Feeds arbitrary bytes to the host programs' reader of the inputs a user names
// (plat::HostInputFile, by its FileOrStream rule), through each kind of input it reads: a
// pipe named as /dev/fd/N (as <(...) names one), standard input ("-") being a pipe, a FIFO
// whose writer comes when it will, and a regular file. The input's first bytes choose the
// kind, a small limit, the sizes of the pieces the writer writes in and where it stops
// writing (closing early); the rest is what it writes, repeated as many times as they say.
// A writer thread writes the stream and always closes it, so no read waits for ever.
//
// What a read must give: the bytes written, exactly, when there are at most `limit` of
// them; a refusal for the size exactly when there are more, naming limit + 1 bytes read
// from a stream (the file's size for a regular file) and keeping none; never more than
// limit + 1 bytes taken from a stream (what it left is drained after the read, and
// counted); a word saying it waits for a writer at most once, and only for the FIFO: once
// exactly when its writer comes only after the word.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "FuzzSupport.h"
#include "ProcessFolder.h"
#include "platform/files/HostInputFile.h"
#include "support/HangGuard.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Bytes;
using plat::HostInputFile;
using Refusal = HostInputFile::Refusal;

enum class StreamKind : uint8_t { DevFdPipe, StandardInput, Fifo, RegularFile };
constexpr int kStreamKinds = 4;
constexpr uint8_t kWriterComesAfterTheWord = 4;

// The input's layout: a head of kHeadSize bytes, then the piece sizes, then the payload.
//   [0] the kind (its low two bits); its third bit makes a FIFO's writer come only once
//       the read has said that it waits for one
//   [1..2] the limit, little-endian, at most kMostLimit
//   [3] the payload's repeats, 1 to 64   [4] the writer's stop, in 256ths of the stream (0: none)
//   [5] how many piece sizes follow (at most kMostPieceSizes), each a byte: pieces of 1 to
//       256 bytes, in turn, and one piece of the whole stream when there are none
constexpr size_t kHeadSize = 6;
constexpr uint64_t kMostLimit = 70000;  // past the 64 KiB a stream is read in pieces of
constexpr int kMostRepeats = 64;
constexpr size_t kMostPieceSizes = 16;

struct Plan {
  StreamKind kind = StreamKind::DevFdPipe;
  bool writerComesAfterTheWord = false;
  uint64_t limit = 0;
  std::vector<size_t> pieces;
  Bytes stream;  // what the writer writes, stop included
};

Plan PlanOf(const uint8_t* data, size_t size) {
  Plan plan;
  if (size < kHeadSize) return plan;
  plan.kind = static_cast<StreamKind>(data[0] % kStreamKinds);
  plan.writerComesAfterTheWord = (data[0] & kWriterComesAfterTheWord) != 0;
  plan.limit = (data[1] | static_cast<uint64_t>(data[2]) << 8) % (kMostLimit + 1);
  const int repeats = data[3] % kMostRepeats + 1;
  const uint8_t stop = data[4];
  const size_t pieceSizes = std::min<size_t>(data[5] % (kMostPieceSizes + 1), size - kHeadSize);
  for (size_t i = 0; i < pieceSizes; ++i) plan.pieces.push_back(size_t{data[kHeadSize + i]} + 1);
  const uint8_t* payload = data + kHeadSize + pieceSizes;
  const size_t payloadSize = size - kHeadSize - pieceSizes;
  for (int i = 0; i < repeats; ++i) plan.stream.insert(plan.stream.end(), payload, payload + payloadSize);
  if (stop != 0) plan.stream.resize(plan.stream.size() * stop / 256);
  return plan;
}

// A seed: the head, the piece sizes and the payload, as PlanOf reads them.
Bytes SeedOf(StreamKind kind, uint16_t limit, uint8_t repeats, uint8_t stop, const Bytes& pieceSizes,
             const std::string& payload, bool writerComesAfterTheWord = false) {
  const uint8_t flags = writerComesAfterTheWord ? kWriterComesAfterTheWord : 0;
  Bytes seed = {static_cast<uint8_t>(static_cast<uint8_t>(kind) | flags),
                static_cast<uint8_t>(limit & 0xff),
                static_cast<uint8_t>(limit >> 8),
                static_cast<uint8_t>(repeats - 1),
                stop,
                static_cast<uint8_t>(pieceSizes.size())};
  seed.insert(seed.end(), pieceSizes.begin(), pieceSizes.end());
  seed.insert(seed.end(), payload.begin(), payload.end());
  return seed;
}

void WriteSeeds() {
  const std::string line = "a line of an input a user names\n";
  fuzz::WriteSeed(SeedOf(StreamKind::DevFdPipe, 100, 1, 0, {3, 0, 9}, line));
  fuzz::WriteSeed(SeedOf(StreamKind::DevFdPipe, 31, 1, 0, {}, line));  // one byte past the limit
  fuzz::WriteSeed(SeedOf(StreamKind::StandardInput, 32, 1, 0, {0}, line));  // exactly the limit
  fuzz::WriteSeed(SeedOf(StreamKind::Fifo, 4000, 64, 128, {255, 7}, line));  // the writer stops halfway
  fuzz::WriteSeed(SeedOf(StreamKind::Fifo, 0, 1, 1, {}, line));  // the writer closes having written nothing
  fuzz::WriteSeed(SeedOf(StreamKind::DevFdPipe, 65535, 64, 0, {255}, std::string(1100, 'x')));  // past 64 KiB
  fuzz::WriteSeed(SeedOf(StreamKind::RegularFile, 64, 2, 0, {}, line));
  fuzz::WriteSeed(SeedOf(StreamKind::RegularFile, 63, 2, 0, {}, line));
  fuzz::WriteSeed(SeedOf(StreamKind::Fifo, 4000, 3, 0, {5}, line, /*writerComesAfterTheWord=*/true));
  fuzz::WriteSeed(SeedOf(StreamKind::Fifo, 10, 1, 1, {}, line, /*writerComesAfterTheWord=*/true));
}

const fs::path& StreamFolder() {
  static const fuzz::ProcessFolder folder("z410-fuzz-input-stream-");
  return folder.Path();
}

// Writes the stream in the plan's pieces, then closes the descriptor. A write that fails is
// a finding: there is always a reader, which drains what the read left.
void WriteInPieces(int descriptor, const Plan& plan) {
  size_t at = 0;
  for (size_t piece = 0; at < plan.stream.size(); ++piece) {
    const size_t wanted = plan.pieces.empty() ? plan.stream.size() : plan.pieces[piece % plan.pieces.size()];
    const ssize_t wrote = write(descriptor, plan.stream.data() + at, std::min(wanted, plan.stream.size() - at));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) fuzz::Report("the writer could not write");
    at += static_cast<size_t>(wrote);
  }
  close(descriptor);
}

// The bytes left in a stream, read to its end (its writer's close).
size_t Drained(int descriptor) {
  if (const int flags = fcntl(descriptor, F_GETFL); flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  uint8_t buffer[64 * 1024];
  size_t left = 0;
  for (;;) {
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fuzz::Report("the stream's rest could not be drained");
    if (got == 0) return left;
    left += static_cast<size_t>(got);
  }
}

struct Outcome {
  HostInputFile::Result result;
  size_t taken = 0;  // the bytes the read took from the stream
  int waitNotices = 0;  // the words the read said that it waits
};

// The words a read says that it waits, counted; the first lets a writer that waits for it go on.
struct WaitWords {
  std::atomic<int> said = 0;
  std::promise<void> first;
};

// Reads `path` by the FileOrStream rule, counting the words that say it waits.
HostInputFile::Result ReadCounting(const fs::path& path, uint64_t limit, WaitWords& words) {
  const auto count = [&words](HostInputFile::Wait, const fs::path&) {
    if (words.said++ == 0) words.first.set_value();
  };
  const HostInputFile::WaitNotice previous = HostInputFile::SayWhenWaiting(count);
  HostInputFile::Result result = HostInputFile::Read(path, limit, HostInputFile::Rule::FileOrStream);
  HostInputFile::SayWhenWaiting(previous);
  return result;
}

// Reads `path` by the FileOrStream rule, with nothing waiting for its words.
Outcome ReadAlone(const fs::path& path, uint64_t limit) {
  WaitWords words;
  Outcome outcome;
  outcome.result = ReadCounting(path, limit, words);
  outcome.waitNotices = words.said;
  return outcome;
}

// The writer, on a thread of its own that never takes SIGPIPE (a failed write is a finding):
// `prepare` answers the descriptor it writes the plan's stream to, then closes.
template <class Prepare>
std::thread StartWriter(const Plan& plan, Prepare prepare) {
  return std::thread([&plan, prepare] {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    WriteInPieces(prepare(), plan);
  });
}

// Through a pipe: read as /dev/fd/N of its read end, or as standard input made that end.
Outcome ThroughAPipe(const Plan& plan) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) fuzz::Report("cannot make a pipe");
  std::thread writer = StartWriter(plan, [&ends] { return ends[1]; });
  Outcome outcome;
  if (plan.kind == StreamKind::DevFdPipe) {
    outcome = ReadAlone("/dev/fd/" + std::to_string(ends[0]), plan.limit);
  } else {
    const int standardInput = dup(STDIN_FILENO);
    if (standardInput < 0 || dup2(ends[0], STDIN_FILENO) < 0) fuzz::Report("cannot make the pipe standard input");
    outcome = ReadAlone(HostInputFile::kStandardInput, plan.limit);
    if (dup2(standardInput, STDIN_FILENO) < 0) fuzz::Report("cannot give standard input back");
    close(standardInput);
  }
  outcome.taken = plan.stream.size() - Drained(ends[0]);
  writer.join();
  close(ends[0]);
  return outcome;
}

// Through a FIFO, which its writer opens as any writer of a FIFO does: its open waits for
// the read to open it, and the read may say meanwhile that it waits for a writer. The
// writer then opens an end of the test's own, which drains what the read left, before it
// writes a byte: the read cannot have ended before it is there. A writer that comes only once
// the read has said it waits makes that word certain: the read opened the FIFO before any writer.
Outcome ThroughAFifo(const Plan& plan) {
  const fs::path fifo = StreamFolder() / "fifo";
  std::error_code ignored;
  fs::remove(fifo, ignored);
  if (mkfifo(fifo.c_str(), 0600) != 0) fuzz::Report("cannot make a FIFO");
  std::promise<int> drain;
  WaitWords words;
  std::future<void> firstWord = words.first.get_future();
  std::thread writer = StartWriter(plan, [&plan, &fifo, &drain, &firstWord] {
    // A read that never says the word gets its writer all the same after the tests' hang
    // guard, and is a finding (the check below) rather than a hang; a fuzz run's own
    // timeout for a slow input comes well before.
    if (plan.writerComesAfterTheWord) firstWord.wait_for(::test::HangGuard());
    const int writing = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    const int drained = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (writing < 0 || drained < 0) fuzz::Report("the writer could not open the FIFO");
    drain.set_value(drained);
    return writing;
  });
  Outcome outcome;
  outcome.result = ReadCounting(fifo, plan.limit, words);
  outcome.waitNotices = words.said;
  // A FIFO refused before it was opened would leave its writer waiting for ever.
  if (const Refusal refusal = outcome.result.refusal; refusal != Refusal::None && refusal != Refusal::TooLarge) {
    fuzz::Report("the FIFO was refused");
  }
  const int drained = drain.get_future().get();
  outcome.taken = plan.stream.size() - Drained(drained);
  writer.join();
  close(drained);
  return outcome;
}

Outcome ThroughARegularFile(const Plan& plan) {
  const fs::path file = StreamFolder() / "input";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(plan.stream.data()), static_cast<std::streamsize>(plan.stream.size()));
    if (!out.flush()) fuzz::Report("cannot write the regular file");
  }
  Outcome outcome = ReadAlone(file, plan.limit);
  outcome.taken = outcome.result.bytes.size();
  return outcome;
}

Outcome ReadThrough(const Plan& plan) {
  switch (plan.kind) {
    case StreamKind::DevFdPipe:
    case StreamKind::StandardInput: return ThroughAPipe(plan);
    case StreamKind::Fifo: return ThroughAFifo(plan);
    case StreamKind::RegularFile: return ThroughARegularFile(plan);
  }
  fuzz::Report("no such kind of input");
}

void CheckRead(const Plan& plan, const Outcome& outcome) {
  const HostInputFile::Result& result = outcome.result;
  const bool stream = plan.kind != StreamKind::RegularFile;
  const uint64_t written = plan.stream.size();
  if (result.rule != HostInputFile::Rule::FileOrStream) fuzz::Report("the result names another rule");
  if (result.counted != stream) fuzz::Report("a stream was not counted, or a regular file was");
  if (outcome.taken > plan.limit + 1) fuzz::Report("more than one byte past the limit was taken");
  if (outcome.waitNotices > (plan.kind == StreamKind::Fifo ? 1 : 0)) {
    fuzz::Report("a wait for a writer was said wrongly");
  }
  if (plan.kind == StreamKind::Fifo && plan.writerComesAfterTheWord && outcome.waitNotices != 1) {
    fuzz::Report("a FIFO read before its writer came did not say it waits");
  }
  if (written <= plan.limit) {
    if (result.refusal != Refusal::None) fuzz::Report("an input within the limit was refused");
    if (result.bytes != plan.stream) fuzz::Report("the bytes read are not those written");
    if (result.size != written || outcome.taken != written) fuzz::Report("the size is not the bytes written");
    return;
  }
  if (result.refusal != Refusal::TooLarge) fuzz::Report("an input past the limit was not refused for its size");
  if (!result.bytes.empty()) fuzz::Report("a refused input kept bytes");
  if (result.size != (stream ? plan.limit + 1 : written)) fuzz::Report("the refusal names a wrong size");
  if (stream && outcome.taken != plan.limit + 1) fuzz::Report("a refused stream was not read one byte past the limit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Plan plan = PlanOf(data, size);
  CheckRead(plan, ReadThrough(plan));
  return 0;
}
