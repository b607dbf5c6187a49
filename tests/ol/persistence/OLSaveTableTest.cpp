#include "ol/persistence/OLSaveTable.h"

#include <gtest/gtest.h>

#include <array>

#include "ol/collections/OLCollectable.h"
#include "ol/strings/OLCString.h"

namespace {

struct SaveStep {
  enum class Kind { kObject, kStringId } kind;
  int which;  // the object or the string id of the step
  bool added;
  int32_t index;
};

// Adds the steps in order, checking each answer and index.
void ExpectSaveNumbering(OLSaveTable& table, const std::array<OLCollectable, 3>& objects,
                     std::initializer_list<SaveStep> steps) {
  static const char* const kSavedStringIds[] = {"FirstClass", "SecondClass"};
  for (const SaveStep& step : steps) {
    int32_t index = -1;
    const bool added = step.kind == SaveStep::Kind::kObject
                           ? table.AddObject(&objects[static_cast<size_t>(step.which)], index)
                           : table.AddStringId(OLCString(kSavedStringIds[step.which]), index);
    EXPECT_EQ(added, step.added) << "kind " << static_cast<int>(step.kind) << " which " << step.which;
    EXPECT_EQ(index, step.index) << "kind " << static_cast<int>(step.kind) << " which " << step.which;
  }
}

constexpr SaveStep::Kind kSavedObject = SaveStep::Kind::kObject;
constexpr SaveStep::Kind kSavedStringId = SaveStep::Kind::kStringId;

// The nil object is 0 from the start; objects and string ids share the indices after it
// in the order of their first appearance, whichever of them comes first, and a second
// appearance answers the first one's index. The first object is kept apart from the
// others, which must not change any of this.
TEST(OLSaveTableTest, NumbersObjectsAndStringIdsInOrderOfFirstAppearance) {
  const std::array<OLCollectable, 3> objects;
  {
    OLSaveTable table;
    int32_t index = -1;
    EXPECT_FALSE(table.AddObject(OLNilObject(), index));
    EXPECT_EQ(index, 0);
    ExpectSaveNumbering(table, objects,
                    {{kSavedObject, 0, true, 1},
                     {kSavedObject, 0, false, 1},
                     {kSavedStringId, 0, true, 2},
                     {kSavedObject, 1, true, 3},
                     {kSavedObject, 0, false, 1},
                     {kSavedStringId, 0, false, 2},
                     {kSavedObject, 2, true, 4},
                     {kSavedObject, 1, false, 3}});
    EXPECT_EQ(table.Count(), 5);
    EXPECT_FALSE(table.AddObject(OLNilObject(), index));
    EXPECT_EQ(index, 0);
  }
  {
    OLSaveTable startsWithAStringId;
    ExpectSaveNumbering(startsWithAStringId, objects,
                    {{kSavedStringId, 1, true, 1},
                     {kSavedObject, 2, true, 2},
                     {kSavedObject, 2, false, 2},
                     {kSavedStringId, 1, false, 1},
                     {kSavedObject, 0, true, 3}});
  }
}

// After End every object and string id is numbered afresh: the former first object is
// forgotten like the others, and an object seen later before can come first now.
TEST(OLSaveTableTest, EndForgetsEveryObjectAndStringId) {
  const std::array<OLCollectable, 3> objects;
  OLSaveTable table;
  ExpectSaveNumbering(table, objects, {{kSavedObject, 0, true, 1}, {kSavedObject, 1, true, 2}, {kSavedStringId, 0, true, 3}});
  table.End();
  EXPECT_EQ(table.Count(), 1);
  ExpectSaveNumbering(table, objects,
                  {{kSavedObject, 1, true, 1}, {kSavedObject, 0, true, 2}, {kSavedStringId, 0, true, 3}, {kSavedObject, 1, false, 1}});
  table.End();
  ExpectSaveNumbering(table, objects, {{kSavedStringId, 0, true, 1}, {kSavedObject, 0, true, 2}});
}

}  // namespace
