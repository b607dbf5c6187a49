// The writer kind of a page-description device, recognised by derivation.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "writers/WriterClassIds.h"

namespace {

// A device deriving from the listed class ids.
class DerivedDevice : public MPersistentObject {
 public:
  explicit DerivedDevice(std::vector<uint16_t> bases) : bases_(std::move(bases)) {}
  // Ids outside the list still go to the base class, so the double keeps the ancestry of a real
  // persistent object.
  bool IsDerivedFrom(uint16_t classId) const override {
    for (uint16_t base : bases_) {
      if (base == classId) return true;
    }
    return MPersistentObject::IsDerivedFrom(classId);
  }

 private:
  std::vector<uint16_t> bases_;
};

TEST(WriterClassIdsTest, DevicesAreRecognisedInTheOrderPclXlPcl5PostScript) {
  using namespace writers;
  struct Case {
    std::vector<uint16_t> bases;
    uint16_t expected;
  };
  // The 768 comes first in both two-id cases and still loses to 788 and 767, so the order of the
  // checks decides, not the device's list. An empty list and the id 789 give 0.
  for (const Case& c : {Case{{767}, 767}, Case{{788}, 788}, Case{{768}, 768}, Case{{768, 788}, 788},
                        Case{{768, 767}, 767}, Case{{}, 0}, Case{{789}, 0}}) {
    const DerivedDevice device(c.bases);
    EXPECT_EQ(WriterClassOf(&device), c.expected);
  }
  EXPECT_EQ(WriterClassOf(nullptr), 0);
}

}  // namespace
