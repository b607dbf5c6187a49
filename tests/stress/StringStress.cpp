// Narrow and wide strings handed between threads: every letter posted shares its rep with
// the sender's own copy, and the receiver changes its copy while the sender still reads
// the original, so a copy-on-write decision taken on a stale count shows as a changed
// original or a damaged letter. Meanwhile one thread retunes the process-wide sizing
// policies and switches the C run-time locale, which every edit and case-blind
// comparison reads.

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "Scenarios.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLStringPolicy.h"
#include "ol/strings/OLWString.h"
#include "platform/text/CRuntimeLocale.h"
#include "platform/text/CRuntimeText.h"

namespace stress {
namespace {

// The text thread t sends in round r: rebuilt by the receiver from (t, r) to check it.
std::string TextOf(int thread, int round) {
  std::string text = "T" + std::to_string(thread) + "R" + std::to_string(round) + ":";
  const int repeats = 1 + (thread * 7 + round) % 48;
  for (int k = 0; k < repeats; ++k) text += static_cast<char>('a' + (thread + round + k) % 26);
  return text;
}

std::u16string Widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct Letter {
  int thread;
  int round;
  OLCString narrow;
  OLWString wide;
};

class Mailbox {
 public:
  void Post(Letter letter) {
    std::lock_guard lock(mutex_);
    letters_.push_back(std::move(letter));
  }
  std::optional<Letter> Take() {
    std::lock_guard lock(mutex_);
    if (letters_.empty()) return std::nullopt;
    Letter letter = std::move(letters_.front());
    letters_.pop_front();
    return letter;
  }

 private:
  std::mutex mutex_;
  std::deque<Letter> letters_;
};

bool Holds(const OLCString& narrow, const std::string& text) {
  return narrow.Length() == text.size() && narrow == text.c_str();
}

bool Holds(const OLWString& wide, const std::u16string& text) {
  return wide.Length() == text.size() && wide == text.c_str();
}

// Checks a received letter, then changes it in every way that must unshare its reps.
void ReadAndChange(StressRun& run, Letter& letter) {
  const std::string text = TextOf(letter.thread, letter.round);
  const std::string where = " (letter T" + std::to_string(letter.thread) + " R" + std::to_string(letter.round) + ")";
  run.Check(Holds(letter.narrow, text), "narrow letter arrived damaged" + where);
  run.Check(Holds(letter.wide, Widened(text)), "wide letter arrived damaged" + where);

  letter.narrow.UpperInPlace();
  letter.narrow.Append("!");
  letter.wide.Append(u"?");
  letter.wide.MutableCharAt(0) = u'X';
  run.Check(Holds(letter.narrow, Upper(text) + "!"), "changed narrow letter is wrong" + where);
  run.Check(Holds(letter.wide, u"X" + Widened(text).substr(1) + u"?"), "changed wide letter is wrong" + where);
  run.Check(letter.wide.MultiByteString() == ("X" + text.substr(1) + "?").c_str(),
            "wide letter narrowed wrongly" + where);
}

// Strings that every thread copies and changes: the originals must never move.
const OLCString kSharedNarrow("the shared narrow text that every thread copies");
const OLWString kSharedWide(u"the shared wide text that every thread copies");

void ChangeCopiesOfShared(StressRun& run, int thread) {
  OLCString narrow = kSharedNarrow;
  OLWString wide = kSharedWide;
  OLCString empty;
  OLCString alsoEmpty = empty;
  narrow.ReplaceRange(0, 3, "one", 3);
  wide.Prepend(u">");
  alsoEmpty.AppendChars(static_cast<char>('a' + thread), 3);
  empty = "";
  run.Check(kSharedNarrow == "the shared narrow text that every thread copies", "shared narrow text changed");
  run.Check(kSharedWide == u"the shared wide text that every thread copies", "shared wide text changed");
  run.Check(narrow.CompareWithCString("one shared narrow text that every thread copies") == 0,
            "copy of the shared narrow text is wrong");
  run.Check(wide.Length() == kSharedWide.Length() + 1 && wide.CharAt(0) == u'>', "copy of the shared wide text is wrong");
  run.Check(empty.IsEmpty() && alsoEmpty.Length() == 3, "empty strings went wrong");
}

// Case-blind operations: for ASCII text every locale gives the same answers.
void CompareIgnoringCase(StressRun& run, const OLCString& narrow, const OLWString& wide) {
  const OLCString upper = OLCString::ToUpper(narrow);
  run.Check(upper.CompareWithString(narrow, true) == 0 && upper.Hash(true) == narrow.Hash(true),
            "case-blind comparison of a narrow string failed");
  run.Check(OLWString::ToUpper(wide).CompareWithString(wide, true) == 0, "case-blind comparison of a wide string failed");
  run.Check(upper.Find(narrow.Data(), 0, true) == 0, "case-blind search failed");
}

struct PolicyValues {
  uint32_t initialCapacity;
  uint32_t increment;
  uint32_t maximumWaste;
};

constexpr PolicyValues kDefaultPolicy{15, 16, 15};
constexpr PolicyValues kOtherPolicy{4, 3, 0};

void SetPolicies(const PolicyValues& values) {
  for (OLStringPolicy* policy : {&OLStringPolicy::Narrow(), &OLStringPolicy::Wide()}) {
    policy->SetInitialCapacity(values.initialCapacity);
    policy->SetIncrement(values.increment);
    policy->SetMaximumWaste(values.maximumWaste);
  }
}

// What the first thread does besides its letters: retune the sizing policies and switch
// the locale, so that every other thread's edits and comparisons meet the change.
void RetuneProcessSettings(int round) {
  SetPolicies(round % 2 == 0 ? kOtherPolicy : kDefaultPolicy);
  plat::setlocale(plat::LocaleCategory::All, round % 2 == 0 ? ".1252" : "C");
}

}  // namespace

void StringStress(StressRun& run) {
  Mailbox mailbox;
  run.OnAllThreads([&](int thread) {
    // The last letters sent, still shared with their receivers.
    std::deque<std::pair<int, OLCString>> sent;
    for (int round = 0; round < run.Iterations(); ++round) {
      const std::string text = TextOf(thread, round);
      OLCString narrow(text.c_str());
      OLWString wide(narrow, OLWString::ascii);
      mailbox.Post(Letter{thread, round, narrow, wide});
      sent.emplace_back(round, narrow);
      if (sent.size() > 4) sent.pop_front();

      if (thread == 0) RetuneProcessSettings(round);
      if (auto letter = mailbox.Take()) ReadAndChange(run, *letter);
      ChangeCopiesOfShared(run, thread);
      CompareIgnoringCase(run, narrow, wide);

      run.Check(Holds(narrow, text) && Holds(wide, Widened(text)), "sender's own string changed");
      for (const auto& [sentRound, original] : sent) {
        run.Check(Holds(original, TextOf(thread, sentRound)), "sent string changed under its sender");
      }
    }
  });
  while (auto letter = mailbox.Take()) ReadAndChange(run, *letter);
  SetPolicies(kDefaultPolicy);
  plat::setlocale(plat::LocaleCategory::All, "C");
}

}  // namespace stress
