#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "InstalledOptions.h"
#include "platform/WinTypes.h"

namespace agentsim {

// A network registry agent for the simulated machine: a window of class "ruzur" owned by
// a thread of its own, reached with the registered message "RUZUR_CLIENT_REQUEST". Sent
// request 1, it answers every printer it serves whose request flag ("KzrdbUpdateRequest")
// is set: each printer-data value that holds a placeholder and names a question the
// printer answers gets the answer from the printer's installed options; then the flag is
// cleared. Request 6 only readies it. A sender waits until the agent's thread has handled
// the request, as a message sent to another thread's window waits.
//
// Stop the agent before the world it lives in is reset.
class RegistryAgent {
 public:
  enum class Behaviour {
    kAnswers,         // answers as described
    kNotRunning,      // Start makes no window: nobody can find the agent
    kAnswersNothing,  // acknowledges every request and writes nothing
    kAnswersGarbage,  // writes damaged values in place of the placeholders
    kAnswersLate,     // acknowledges at once and writes its answers only when released
    kRefuses,         // answers every request with a failure
  };

  RegistryAgent();
  RegistryAgent(const RegistryAgent&) = delete;
  RegistryAgent& operator=(const RegistryAgent&) = delete;
  ~RegistryAgent();

  // The printer's installed options (replacing what was given before).
  void Serve(const std::u16string& printerName, InstalledOptions options);
  void SetBehaviour(Behaviour behaviour);
  void SetGarbageSeed(uint32_t seed);

  // Starts the thread and its window; false when the window could not be made (a window
  // of the class exists already). Starting a running agent does nothing.
  [[nodiscard]] bool Start();
  // Destroys the window and ends the thread; owed late answers are dropped.
  void Stop();
  bool IsRunning() const { return thread_ != nullptr; }

  // Writes the answers a late agent owes, and returns when they are written.
  void ReleaseLateAnswers();

  // The request codes received, in order.
  std::vector<LPARAM> Requests() const;

 private:
  enum class EventKind { kRequest, kReleaseLate, kStop };
  struct Event {
    EventKind kind;
    LPARAM code;
  };

  static DWORD ThreadMain(LPVOID parameter);
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Run();
  bool MakeWindow();
  void DestroyWindowAndClass();
  // Called on the sender's thread: queues the request and waits for the reply.
  LRESULT Deliver(WPARAM kind, LPARAM code);
  void Post(Event event);
  void Reply(LRESULT reply);
  LRESULT Handle(LPARAM code);
  void AnswerEveryPrinter(bool garbage);
  void AnswerPrinter(const std::u16string& printerName, const InstalledOptions& options, bool garbage);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  uint64_t replies_ = 0;
  LRESULT lastReply_ = 0;
  bool lateDelivered_ = false;
  bool started_ = false;
  bool windowMade_ = false;
  std::vector<LPARAM> requests_;
  std::map<std::u16string, InstalledOptions> printers_;
  Behaviour behaviour_ = Behaviour::kAnswers;
  std::minstd_rand random_;

  std::mutex sendMutex_;  // one sender at a time, as one thread handles them
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  UINT message_ = 0;
  bool owesLateAnswers_ = false;
};

}  // namespace agentsim
