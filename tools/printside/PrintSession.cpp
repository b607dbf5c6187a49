#include "PrintSession.h"

#include <memory>

#include "PrintOSFactory.h"
#include "driver/GDriverServer.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/sources/FontSources.h"

namespace printside {

PrintSession::PrintSession() {
  if (GOSFactory::Instance() == nullptr) {
    GOSFactory::Install(std::make_unique<PrintOSFactory>());
    madeFactory_ = true;
  }
  if (dynamic_cast<PrintOSFactory*>(GOSFactory::Instance()) == nullptr) {
    problem_ = "the process's driver services make no print-side job drivers";
    return;
  }
  // Before any font-file handle is bound; the pool's lock comes from the factory.
  if (GFontFilePool::Instance() == nullptr) {
    FontSources::Install();
    madeFontSources_ = true;
  }
  if (GDriverServer::Instance() == nullptr) {
    madeServer_ = GDriverServer::Create() != nullptr;
    if (!madeServer_) problem_ = "the driver server cannot be made";
  }
}

PrintSession::~PrintSession() {
  if (madeServer_) {
    GDriverServer* server = GDriverServer::Instance();
    server->FlushCaches();
    server->Shutdown();
    GDriverServer::Destroy();
  }
  if (madeFontSources_) FontSources::Remove();
  if (madeFactory_) GOSFactory::Install(nullptr);
}

}  // namespace printside
