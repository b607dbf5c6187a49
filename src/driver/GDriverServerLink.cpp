/*
 * Keeps one atomic, unowned pointer to the installed server, so threads can read it while it
 * changes.
 */
#include "driver/GDriverServerLink.h"

#include <atomic>

namespace {

std::atomic<GDriverServerLink*> installed{nullptr};

}  // namespace

GDriverServerLink::~GDriverServerLink() = default;

void GDriverServerLink::Install(GDriverServerLink* server) { installed.store(server); }

GDriverServerLink* GDriverServerLink::Installed() { return installed.load(); }
