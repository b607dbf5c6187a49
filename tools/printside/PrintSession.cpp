/*
 * Counts the living sessions under one mutex and ties the process-wide services to that count.
 * Set-up flags what it had to make itself, and take-down removes just the flagged services. The
 * outcome of set-up is kept as a text that each session copies.
 */
#include "PrintSession.h"

#include <memory>
#include <mutex>

#include "PrintOSFactory.h"
#include "driver/GDriverServer.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/sources/FontSources.h"

namespace printside {

namespace {

// The services the living sessions share, and what of them the sessions made.
struct SharedServices {
  std::mutex mutex;
  int sessions = 0;
  std::string problem;
  bool madeFactory = false;
  bool madeFontSources = false;
  bool madeServer = false;

  void SetUp() {
    problem.clear();
    if (GOSFactory::Instance() == nullptr) {
      GOSFactory::Install(std::make_unique<PrintOSFactory>());
      madeFactory = true;
    }
    // Fails only for a factory found already installed, so no flag is set and take-down has
    // nothing to undo.
    if (dynamic_cast<PrintOSFactory*>(GOSFactory::Instance()) == nullptr) {
      problem = "the process's driver services make no print-side job drivers";
      return;
    }
    // Before any font-file handle is bound; the pool's lock comes from the factory.
    if (GFontFilePool::Instance() == nullptr) {
      FontSources::Install();
      madeFontSources = true;
    }
    if (GDriverServer::Instance() == nullptr) {
      madeServer = GDriverServer::Create() != nullptr;
      if (!madeServer) problem = "the driver server cannot be made";
    }
  }

  void TakeDown() {
    if (madeServer) {
      GDriverServer* server = GDriverServer::Instance();
      server->FlushCaches();
      server->Shutdown();
      GDriverServer::Destroy();
    }
    if (madeFontSources) FontSources::Remove();
    if (madeFactory) GOSFactory::Install(nullptr);
    madeServer = madeFontSources = madeFactory = false;
  }
};

SharedServices& Shared() {
  static SharedServices shared;
  return shared;
}

}  // namespace

PrintSession::PrintSession() {
  SharedServices& shared = Shared();
  const std::lock_guard<std::mutex> held(shared.mutex);
  // Only the count's step from 0 to 1 sets up; a session joining after a failed set-up gets the
  // same problem without another try.
  if (shared.sessions++ == 0) shared.SetUp();
  problem_ = shared.problem;
}

PrintSession::~PrintSession() {
  SharedServices& shared = Shared();
  const std::lock_guard<std::mutex> held(shared.mutex);
  // Still under the lock: a session starting meanwhile waits, then finds the count at 0 and sets
  // up afresh.
  if (--shared.sessions == 0) shared.TakeDown();
}

}  // namespace printside
