/*
 * Plays a printer's registry agent: a hidden window takes requests, and a worker thread fills in
 * the placeholders found in each served printer's registry data. Start launches the thread and
 * waits until its window exists or has failed. A request goes from WindowProc through Deliver into
 * the events_ queue; Run takes it out, Handle acts on it as the chosen behaviour says, and Reply
 * wakes the waiting sender. mutex_ guards the state shared between the threads, and changed_
 * announces each change to it that a thread may be waiting for.
 */
#include "RegistryAgent.h"

#include "AgentAnswers.h"
#include "platform/registry/RegistryApi.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/Handles.h"
#include "platform/threads/Synchronization.h"
#include "platform/threads/Threads.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"

namespace agentsim {

namespace {

constexpr const char16_t* kWindowClass = u"ruzur";
constexpr const char16_t* kMessageName = u"RUZUR_CLIENT_REQUEST";
constexpr const char16_t* kRequestFlag = u"KzrdbUpdateRequest";
constexpr WPARAM kRequestKind = 3;
constexpr LPARAM kAnswerCode = 1;
constexpr LRESULT kSucceeded = 0;
constexpr LRESULT kFailed = 1;
constexpr DWORD kLongestValueName = 256;

// The registry key of a printer's printer data, open for the agent's reading and writing.
class PrinterDataKey {
 public:
  explicit PrinterDataKey(const std::u16string& printerName) {
    const std::u16string path = plat::Spooler::PrinterDataPath(printerName);
    // A failed open is kept as a null key, which the caller must test with IsOpen before using the
    // other methods.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~PrinterDataKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  PrinterDataKey(const PrinterDataKey&) = delete;
  PrinterDataKey& operator=(const PrinterDataKey&) = delete;

  bool IsOpen() const { return key_ != nullptr; }

  std::vector<std::u16string> ValueNames() const {
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index) {
      char16_t name[kLongestValueName + 1] = {};
      // The length goes in as the room including the NUL and comes back without it, so it has to
      // be set anew for each value.
      DWORD length = kLongestValueName + 1;
      if (RegEnumValueW(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    return names;
  }

  std::optional<AgentValue> Read(const std::u16string& name) const {
    AgentValue value;
    DWORD size = 0;
    // The first query fetches only the size. If the value grows before the second query, that one
    // fails and the result is none; if it shrinks, the last resize drops the surplus.
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    value.bytes.resize(size);
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    value.bytes.resize(size);
    return value;
  }

  void Write(const std::u16string& name, const AgentValue& value) const {
    std::vector<uint8_t> bytes = value.bytes;
    bytes.reserve(1);  // a pointer even for no bytes
    // A value the registry refuses stays unanswered, as a printer's lost answer would.
    static_cast<void>(RegSetValueExW(key_, name.c_str(), 0, value.type, bytes.data(), static_cast<DWORD>(bytes.size())));
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegistryAgent::RegistryAgent() = default;

// The thread works through a raw pointer to this object, so it must have ended before the members
// go.
RegistryAgent::~RegistryAgent() { Stop(); }

void RegistryAgent::Serve(const std::u16string& printerName, InstalledOptions options) {
  std::lock_guard lock(mutex_);
  // Replaces earlier options for the same printer. AnswerEveryPrinter copies the map when it
  // begins, so a change counts from the next round of answers.
  printers_[printerName] = std::move(options);
}

void RegistryAgent::SetBehaviour(Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
}

void RegistryAgent::SetGarbageSeed(uint32_t seed) {
  std::lock_guard lock(mutex_);
  random_.seed(seed);
}

bool RegistryAgent::Start() {
  if (IsRunning()) return true;
  {
    std::lock_guard lock(mutex_);
    // Reported as success although no thread or window is made, so requests find nobody to take
    // them.
    if (behaviour_ == Behaviour::kNotRunning) return true;
    // Cleared before the thread exists; a value left from an earlier run would end the wait below
    // too soon.
    started_ = false;
    windowMade_ = false;
  }
  thread_ = CreateThread(nullptr, 0, &RegistryAgent::ThreadMain, this, 0, nullptr);
  if (thread_ == nullptr) return false;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return started_; });
  if (windowMade_) return true;
  lock.unlock();
  static_cast<void>(WaitForSingleObject(thread_, INFINITE));  // the thread has ended already or is ending
  CloseHandle(thread_);
  thread_ = nullptr;
  return false;
}

void RegistryAgent::Stop() {
  if (!IsRunning()) return;
  // Events are handled in order, so requests queued before the stop are still answered.
  Post({EventKind::kStop, 0});
  static_cast<void>(WaitForSingleObject(thread_, INFINITE));  // the thread ends after its window
  CloseHandle(thread_);
  thread_ = nullptr;
  // The flag is otherwise touched by the agent's thread alone, so it needs no lock now that the
  // thread has ended. Late answers not released by then are dropped.
  owesLateAnswers_ = false;
}

void RegistryAgent::ReleaseLateAnswers() {
  if (!IsRunning()) return;
  std::unique_lock lock(mutex_);
  // Cleared under the same lock that queues the event, so the agent cannot report delivery before
  // the flag is reset. The call returns once the agent has dealt with the event, even if no
  // answers were owed.
  lateDelivered_ = false;
  events_.push_back({EventKind::kReleaseLate, 0});
  changed_.notify_all();
  changed_.wait(lock, [&] { return lateDelivered_; });
}

std::vector<LPARAM> RegistryAgent::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

DWORD RegistryAgent::ThreadMain(LPVOID parameter) {
  static_cast<RegistryAgent*>(parameter)->Run();
  return 0;
}

// For a request this blocks until Run has replied, so it must be called on a thread other than the
// agent's own, which would wait for itself.
LRESULT RegistryAgent::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* agent = reinterpret_cast<RegistryAgent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The pointer is null until MakeWindow stores it, so messages sent during the window's creation
  // get the default handling.
  if (agent == nullptr || message != agent->message_) return DefWindowProcW(window, message, wParam, lParam);
  // A request of another kind is refused here and does not appear in Requests().
  if (wParam != kRequestKind) return kFailed;
  return agent->Deliver(wParam, lParam);
}

void RegistryAgent::Run() {
  const bool made = MakeWindow();
  {
    std::lock_guard lock(mutex_);
    windowMade_ = made;
    started_ = true;
  }
  changed_.notify_all();
  if (!made) return;
  for (;;) {
    Event event;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !events_.empty(); });
      // The event is copied out and the lock released before it is handled, because Handle, Reply
      // and the answering code take mutex_ themselves.
      event = events_.front();
      events_.pop_front();
    }
    switch (event.kind) {
      case EventKind::kStop:
        DestroyWindowAndClass();
        return;
      case EventKind::kRequest:
        Reply(Handle(event.code));
        break;
      case EventKind::kReleaseLate:
        // Late answers are real ones, and a single round settles all the requests that came in
        // before the release.
        if (owesLateAnswers_) AnswerEveryPrinter(false);
        owesLateAnswers_ = false;
        {
          std::lock_guard lock(mutex_);
          lateDelivered_ = true;
        }
        changed_.notify_all();
        break;
    }
  }
}

bool RegistryAgent::MakeWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &RegistryAgent::WindowProc;
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassW(&windowClass) == 0) return false;
  message_ = RegisterWindowMessageW(kMessageName);
  window_ = CreateWindowExW(0, kWindowClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window_ == nullptr) {
    // The class is given back so that a later Start can register the same name again.
    UnregisterClassW(kWindowClass, nullptr);
    return false;
  }
  // Done last: once the pointer is set, WindowProc compares messages with message_, which must be
  // known by then.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void RegistryAgent::DestroyWindowAndClass() {
  // The window goes first, since a class cannot be unregistered while a window of it exists.
  DestroyWindow(window_);
  window_ = nullptr;
  UnregisterClassW(kWindowClass, nullptr);
}

LRESULT RegistryAgent::Deliver(WPARAM, LPARAM code) {
  // Held until the reply is in, so one request is under way at a time and lastReply_ belongs to
  // this sender. It is taken before mutex_, which the wait releases for the agent.
  std::lock_guard sender(sendMutex_);
  std::unique_lock lock(mutex_);
  // With 4 replies given so far, this sender waits for the fifth. A count, unlike a flag, needs no
  // reset between requests.
  const uint64_t expected = replies_ + 1;
  events_.push_back({EventKind::kRequest, code});
  changed_.notify_all();
  changed_.wait(lock, [&] { return replies_ >= expected; });
  return lastReply_;
}

void RegistryAgent::Post(Event event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  changed_.notify_all();
}

void RegistryAgent::Reply(LRESULT reply) {
  {
    std::lock_guard lock(mutex_);
    lastReply_ = reply;
    ++replies_;
  }
  changed_.notify_all();
}

LRESULT RegistryAgent::Handle(LPARAM code) {
  Behaviour behaviour;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the behaviour is looked at, so refused requests are listed too.
    requests_.push_back(code);
    behaviour = behaviour_;
  }
  const bool answers = code == kAnswerCode;
  switch (behaviour) {
    case Behaviour::kRefuses:
      return kFailed;
    case Behaviour::kAnswers:
    case Behaviour::kAnswersGarbage:
      if (answers) AnswerEveryPrinter(behaviour == Behaviour::kAnswersGarbage);
      return kSucceeded;
    case Behaviour::kAnswersLate:
      // Once owed, answers stay owed: a later request with another code does not cancel them.
      owesLateAnswers_ = owesLateAnswers_ || answers;
      return kSucceeded;
    default:
      return kSucceeded;
  }
}

void RegistryAgent::AnswerEveryPrinter(bool garbage) {
  std::map<std::u16string, InstalledOptions> printers;
  {
    std::lock_guard lock(mutex_);
    // Working on a copy leaves mutex_ free during the registry work, so Serve and Requests need
    // not wait for it, and the garbage path can lock it again.
    printers = printers_;
  }
  for (const auto& [name, options] : printers) AnswerPrinter(name, options, garbage);
}

void RegistryAgent::AnswerPrinter(const std::u16string& printerName, const InstalledOptions& options, bool garbage) {
  PrinterDataKey key(printerName);
  // A missing flag reads as none, which differs from 1, so a printer that was not asked is left
  // untouched.
  if (!key.IsOpen() || key.Read(kRequestFlag) != AgentValue::Number(1)) return;
  // The names are gathered before the first write, since enumerating by index is not dependable
  // while values change.
  for (const std::u16string& name : key.ValueNames()) {
    std::optional<AgentValue> value = key.Read(name);
    // Values that already hold something else are kept, among them the request flag, whose 1 is no
    // placeholder.
    if (!value || !IsPlaceholder(*value)) continue;
    std::optional<AgentValue> answer;
    if (garbage) {
      std::lock_guard lock(mutex_);
      answer = GarbageAnswer(random_);
    } else {
      answer = AnswerFor(name, options);
    }
    // Without an answer the placeholder stays, which is how an unanswered question shows.
    if (answer) key.Write(name, *answer);
  }
  // Cleared last, so by the time the flag reads 0 the answers have been written.
  key.Write(kRequestFlag, AgentValue::Number(0));
}

}  // namespace agentsim
