#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "model/core/ConcretePersistable.h"
#include "model/core/GCountedPtr.h"
#include "pipeline/filters/GVersionOnlyFilter.h"

class GCommandComposite;
class GRectangleGraphic;

// Removes overdraw from runs of filled rectangles before they reach the writer.
// Applications draw masked or highlighted areas with pairs of rectangles combined by
// raster operations; the filter holds consecutive filled rectangles without a visible
// pen, resolves each new one against those it holds (two XOR fills of one colour cancel,
// an XOR fill onto black is a plain fill, an opaque fill hides what lies below it) and
// sends what remains, in drawing order, as soon as any other command arrives. A held
// rectangle comes back as a no-command.
class GReducingFilter : public ConcretePersistable<GReducingFilter, GVersionOnlyFilter<1112>> {
 public:
  static constexpr uint16_t kClassId = 1112;
  // The most rectangles held at once; the next one flushes them and passes.
  static constexpr int32_t kCapacity = 1000;
  // The most rectangles and pieces one insertion may hold before it gives up resolving.
  static constexpr int32_t kWorkLimit = 8 * kCapacity;

  GReducingFilter() = default;
  explicit GReducingFilter(const int32_t& id) : ConcretePersistable(id) {}
  // Copies the peripheral part; the copy holds no rectangles.
  GReducingFilter(const GReducingFilter& other) : ConcretePersistable(other) {}
  GReducingFilter& operator=(const GReducingFilter&) = delete;

  GCommandRef ExecuteCommand(const GCommandRef& command) override;

  int32_t BufferedCount() const { return count_; }

 private:
  struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };
  // Items the rectangle's graphic state lacks.
  enum MissingBits : uint16_t { kNoSingleClip = 1, kNoBrush = 2, kNoPen = 4, kNoFillMode = 8, kNoJoint = 16 };
  // One held rectangle with what it is drawn with; pieces of one rectangle share the
  // graphic-state attributes.
  struct Node {
    uint16_t missing = 0;
    Rect rect;
    int32_t clipKind = 0;
    Rect clipRect;
    int32_t clipRegion = 0;
    int32_t clipFillRule = 0;
    GCountedPtr brush;
    GCountedPtr pen;
    GCountedPtr fillMode;
    GCountedPtr joint;
    int16_t rasterClass = 0;
    uint16_t rasterCode = 0;
    int32_t codeKind = 0;
  };
  using Buffer = std::list<Node>;
  enum class AddResult { kBuffered, kRefused, kRefusedIntoBuffer };

  static bool Qualifies(const GCommand& command);
  // False when the rectangle has no raster operation or no brush, or when its clip does
  // not leave it a rectangle of its own: a clip to the outside, or one that hides it.
  static bool MakeNode(GRectangleGraphic& rectangle, Node& node);
  AddResult Hold(Node node);
  [[nodiscard]] bool Insert(Node node);
  // Resolves the pending node `at` against the buffered node under the cursor. On
  // failure every node still pending (those before `at`, `at` and those after it) has
  // gone into the buffer.
  [[nodiscard]] bool Resolve(std::vector<Node>& current, size_t at, Buffer::iterator& cursor, bool& cursorMoved,
                             std::vector<Node>& pending);
  void Append(Node node);
  // The held rectangles as one composite, emptying the buffer; null when it is empty.
  [[nodiscard]] GCommandComposite* Flush();

  int32_t count_ = 0;
  Buffer buffer_;
};
