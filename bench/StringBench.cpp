// The narrow string's hot operations against what a user would pick instead, on the same
// 100-character texts in the same process. Each benchmark times a batch of ours and a
// batch of the peer's in every iteration (so both see the same machine load) and reports
// the counter `ratio` = our time / the peer's time.
//
// Pairs and why they are fair:
// - case-blind compare: OLCString::CompareWithString(ignoreCase) against strncasecmp over
//   two texts equal but for case, so both fold and compare every character;
// - case-blind find: OLCString::Find(ignoreCase) against std::search with tolower, of a
//   10-character pattern that only matches at the end of the text;
// - case-blind hash: OLCString::Hash(true) against the same rotate-and-xor loop over
//   toupper'd bytes;
// - copy: sharing copy of an OLCString, and OLCString::Copy (a rep of its own), against
//   copying a std::string (its own buffer: the only copy it offers);
// - compare: CompareWithString against std::string::compare on texts differing only in
//   their last character;
// - hash: OLCString::Hash against std::hash<std::string>.
// Both sides run in the "C" locale, the process default of each library.

#include <benchmark/benchmark.h>
#include <strings.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ol/strings/OLCString.h"

namespace {

constexpr size_t kTexts = 16;
constexpr size_t kLength = 100;
constexpr int kBatch = 256;

// Distinct texts of letters, digits and punctuation, so nothing is folded away.
std::string TextOf(size_t seed, bool upper) {
  std::string text;
  std::minstd_rand random(static_cast<uint32_t>(seed + 1));
  for (size_t i = 0; i < kLength; ++i) {
    const size_t value = random() % 40;
    char c = value < 26 ? static_cast<char>('a' + value) : static_cast<char>('0' + value % 10);
    if (value >= 36) c = " .,-"[value - 36];
    if (upper && i % 2 == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text.push_back(c);
  }
  return text;
}

struct Texts {
  std::vector<std::string> lower;
  std::vector<std::string> mixed;
  std::vector<std::string> lastDiffers;
  std::vector<OLCString> ourLower;
  std::vector<OLCString> ourMixed;
  std::vector<OLCString> ourLastDiffers;

  Texts() {
    for (size_t i = 0; i < kTexts; ++i) {
      lower.push_back(TextOf(i, false));
      mixed.push_back(TextOf(i, true));
      lastDiffers.push_back(lower.back());
      lastDiffers.back().back() = '~';
      ourLower.emplace_back(lower.back().c_str());
      ourMixed.emplace_back(mixed.back().c_str());
      ourLastDiffers.emplace_back(lastDiffers.back().c_str());
    }
  }
};

const Texts& TheTexts() {
  static const Texts texts;
  return texts;
}

template <class Operation>
double SecondsOfBatch(Operation operation) {
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < kBatch; ++n) {
    for (size_t i = 0; i < kTexts; ++i) benchmark::DoNotOptimize(operation(i));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times both sides batch by batch; the iteration time covers both.
template <class Ours, class Peer>
void RunPair(benchmark::State& state, Ours ours, Peer peer) {
  double oursSeconds = 0;
  double peerSeconds = 0;
  for (auto _ : state) {
    oursSeconds += SecondsOfBatch(ours);
    peerSeconds += SecondsOfBatch(peer);
  }
  const double operations = static_cast<double>(state.iterations()) * kBatch * kTexts;
  state.counters["ours_ns"] = oursSeconds / operations * 1e9;
  state.counters["peer_ns"] = peerSeconds / operations * 1e9;
  state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}

unsigned char LowerByte(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

void BM_CaseBlindCompare(benchmark::State& state) {
  const Texts& t = TheTexts();
  RunPair(
      state, [&t](size_t i) { return t.ourMixed[i].CompareWithString(t.ourLower[i], true); },
      [&t](size_t i) { return strncasecmp(t.mixed[i].c_str(), t.lower[i].c_str(), kLength); });
}
BENCHMARK(BM_CaseBlindCompare);

void BM_CaseBlindFind(benchmark::State& state) {
  const Texts& t = TheTexts();
  std::vector<std::string> patterns;
  for (const std::string& text : t.lower) patterns.push_back(text.substr(kLength - 10));
  RunPair(
      state, [&](size_t i) { return t.ourMixed[i].Find(patterns[i].c_str(), 10, 0, true); },
      [&](size_t i) {
        const std::string& text = t.mixed[i];
        auto found = std::search(text.begin(), text.end(), patterns[i].begin(), patterns[i].end(),
                                 [](char a, char b) { return LowerByte(a) == LowerByte(b); });
        return found - text.begin();
      });
}
BENCHMARK(BM_CaseBlindFind);

void BM_CaseBlindHash(benchmark::State& state) {
  const Texts& t = TheTexts();
  RunPair(
      state, [&t](size_t i) { return t.ourMixed[i].Hash(true); },
      [&t](size_t i) {
        const std::string& text = t.mixed[i];
        auto hash = static_cast<uint32_t>(text.size());
        for (char c : text) hash = std::rotl(hash, 5) ^ uint32_t(std::toupper(static_cast<unsigned char>(c)));
        return hash;
      });
}
BENCHMARK(BM_CaseBlindHash);

void BM_SharingCopy(benchmark::State& state) {
  const Texts& t = TheTexts();
  RunPair(
      state, [&t](size_t i) { return OLCString(t.ourLower[i]).Length(); },
      [&t](size_t i) { return std::string(t.lower[i]).size(); });
}
BENCHMARK(BM_SharingCopy);

void BM_OwnCopy(benchmark::State& state) {
  const Texts& t = TheTexts();
  RunPair(
      state, [&t](size_t i) { return t.ourLower[i].Copy().Length(); },
      [&t](size_t i) { return std::string(t.lower[i]).size(); });
}
BENCHMARK(BM_OwnCopy);

void BM_Compare(benchmark::State& state) {
  const Texts& t = TheTexts();
  RunPair(
      state, [&t](size_t i) { return t.ourLower[i].CompareWithString(t.ourLastDiffers[i]); },
      [&t](size_t i) { return t.lower[i].compare(t.lastDiffers[i]); });
}
BENCHMARK(BM_Compare);

void BM_Hash(benchmark::State& state) {
  const Texts& t = TheTexts();
  RunPair(
      state, [&t](size_t i) { return t.ourLower[i].Hash(); },
      [&t](size_t i) { return std::hash<std::string>()(t.lower[i]); });
}
BENCHMARK(BM_Hash);

}  // namespace
