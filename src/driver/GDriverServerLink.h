#pragma once

// What the fatal-error and out-of-memory paths need of the driver server. The driver
// server installs itself here while it exists; with nothing installed nothing is marked
// and nothing can be freed.
class GDriverServerLink {
 public:
  GDriverServerLink() = default;
  GDriverServerLink(const GDriverServerLink&) = delete;
  GDriverServerLink& operator=(const GDriverServerLink&) = delete;
  virtual ~GDriverServerLink();

  // Released driver objects are deleted instead of cached from now on; the caches are
  // flushed.
  virtual void MarkFailed() = 0;
  // Frees cached driver objects, or memory held by registered ones; true when anything
  // was freed.
  virtual bool ReleaseMemory() = 0;

  // Not owned; null uninstalls.
  static void Install(GDriverServerLink* server);
  static GDriverServerLink* Installed();
};
