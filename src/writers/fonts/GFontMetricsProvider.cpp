/*
 * Keeps one process-wide maker and builds providers through it, giving null while none is
 * installed.
 */
#include "writers/fonts/GFontMetricsProvider.h"

#include <atomic>

namespace {

std::atomic<GFontMetricsProvider::Maker> installedMaker{nullptr};

}  // namespace

void GFontMetricsProvider::InstallMaker(Maker maker) { installedMaker.store(maker); }

std::unique_ptr<GFontMetricsProvider> GFontMetricsProvider::Make(const GFontDescriptor& descriptor,
                                                                 int32_t deviceHandle) {
  // One load, so the pointer tested is the pointer called even if another thread swaps the maker.
  Maker maker = installedMaker.load();
  return maker != nullptr ? maker(descriptor, deviceHandle) : nullptr;
}
