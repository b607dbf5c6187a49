#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/colour/GRGBColor.h"
#include "model/core/GCountedPtr.h"
#include "model/graphics/GTransformAttribute.h"

class GAttribute;
class GGraphic;
class GGraphicBundle;
class GPaint;
class GPathGraphic;

// The job driver's graphic state: the defaults a job's drawing starts from, the current
// graphic bundle built from them, the stack of saved states and the path being built.
//
// The default bundle holds a pen of the default width and a brush, both drawing with one
// paint of the default colour, a miter joint with the default limit and a clip to the page.
// It holds no transform: what is drawn takes the page's transform, as text does, so that
// every graphic of a page shares one origin. A transform comes into the bundle only when a
// caller asks for the current one to change it, and starts as the page's. The paint, the
// brush and the clip are cached: every default bundle of the job shares them (through
// counted pointers), and they go with the job's other objects (Release).
class GJobGraphicState {
 public:
  // What a finished path is drawn as: a fill draws no outline, a stroke fills nothing.
  enum class PathUse { kFill, kStroke };

  static constexpr uint8_t kDefaultColorComponent = 255;
  static constexpr int16_t kDefaultPenWidth = 1;
  static constexpr float kDefaultMiterLimit = 10.0F;

  GJobGraphicState();
  GJobGraphicState(const GJobGraphicState&) = delete;
  GJobGraphicState& operator=(const GJobGraphicState&) = delete;
  ~GJobGraphicState();

  // The current graphic bundle, built from the defaults when there is none.
  GGraphicBundle& Bundle();
  // The current transform: the bundle's, added as a copy of the page's when it has none.
  GTransformAttribute& Transform();
  // The transform of the page being drawn (identity before the first page).
  void SetPageTransform(const GTransformAttribute& transform) { pageTransform_ = transform; }
  const GTransformAttribute& PageTransform() const { return pageTransform_; }

  // Pushes copies of the current pen, transform and clip (each only when the bundle has one).
  void Save();
  // Pops the last saved state and puts its transform, pen and clip back into the current
  // bundle; false, with nothing changed, when no state is saved.
  [[nodiscard]] bool Restore();
  size_t SavedCount() const { return saved_.size(); }

  // A new current path whose state is a copy of the current bundle; a path not finished
  // yet is dropped.
  void BeginPath();
  // No more graphics go into the current path; it waits to be finished.
  void EndPath() { pathOpen_ = false; }
  // Appends the graphic (taken) to the current path; false, the graphic deleted, when it is
  // null or no path is open for graphics.
  [[nodiscard]] bool AddToPath(GGraphic* graphic);
  bool HasPath() const { return static_cast<bool>(path_); }
  // The current path, handed over with a copy of the current bundle as its state, without
  // pen for a fill and without brush for a stroke; null when there is no path.
  [[nodiscard]] std::unique_ptr<GPathGraphic> FinishPath(PathUse use);

  // Drops the bundle, the path, the saved states, the page transform and the cached paint,
  // brush and clip; the next use starts again from the defaults.
  void Release();

 private:
  // One saved graphic state: its own copies of what restoring puts back.
  struct Saved {
    std::unique_ptr<GAttribute> pen;
    std::unique_ptr<GAttribute> transform;
    std::unique_ptr<GAttribute> clip;
  };

  std::unique_ptr<GGraphicBundle> BuildDefaultBundle();
  GPaint* CachedPaint();
  GAttribute* CachedBrush();
  GAttribute* CachedClip();
  std::unique_ptr<GGraphicBundle> CopyOfBundle();

  GRGBColor defaultColor_{kDefaultColorComponent, kDefaultColorComponent, kDefaultColorComponent,
                          kDefaultColorComponent};
  int16_t defaultPenWidth_ = kDefaultPenWidth;
  float defaultMiterLimit_ = kDefaultMiterLimit;
  GTransformAttribute pageTransform_;
  std::unique_ptr<GGraphicBundle> bundle_;
  std::vector<Saved> saved_;
  std::unique_ptr<GPathGraphic> path_;
  bool pathOpen_ = false;
  GCountedPtr paint_;
  GCountedPtr brush_;
  GCountedPtr clip_;
};
