/*
 * Spreads one duplex value over two library paths, the on/off word and the binding edge below it.
 * The overridden import steps admit the import only where duplex is available, merge both words
 * into one value, and then bring page order, scaling and lock into line. Export is replaced as a
 * whole because it may write both paths.
 */
#include "settings/admin/GDMCDuplexFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCKZAutoDuplexScalingFeature.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

constexpr const char16_t* kDuplexPath = u"printing/Duplex";
constexpr const char16_t* kEdgePath = u"printing/Duplex/DuplexEdge";
constexpr int16_t kLongEdge = 2;
constexpr int16_t kBackToFront = 1;

}  // namespace

GDMCDuplexFeature::GDMCDuplexFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kDuplex) {}

bool GDMCDuplexFeature::ImportApplies(MPersistentObject* tree) {
  return GDMCKZAutoDuplexScalingFeature::DuplexAvailable(tree);
}

std::optional<int16_t> GDMCDuplexFeature::ValueOfWord(std::u16string_view word) {
  if (word != u"TRUE") return GDMCTableFeature::ValueOfWord(word);
  // The edge gets its own buffer, so reading it cannot overwrite the duplex word the caller may
  // still hold.
  GDMCWideBuffer edge(kWordCapacity);
  if (!ReadWord(kEdgePath, edge)) return kLongEdge;
  return GDMCTableFeature::ValueOfWord(edge.Text());
}

int32_t GDMCDuplexFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute,
                                       int32_t result, GDMCWideBuffer& buffer) {
  // A refused import must not touch page order, scaling or lock.
  if (result != 1) return result;
  if (attribute.Value() != 0) {
    GValueAttribute* order =
        AttributeAccess::Find<GValueAttribute>(tree->FindById(attr::kPrintingSettings), attr::kPageOrder);
    // Only page order 0 is turned into 1; another order already chosen stays.
    if (order != nullptr && order->Value() == 0) {
      order->SetValue(kBackToFront);
      RecordCopy(changes, *order);
    }
    (void)GDMCKZAutoDuplexScalingFeature(Library()).Import(tree, changes);
  }
  // The lock is read for "FALSE" as well, since single-sided printing can be pinned too.
  ImportLock(kDuplexPath, attr::kDuplex, tree, false, buffer);
  return result;
}

int32_t GDMCDuplexFeature::Export(MPersistentObject* tree) {
  const GValueAttribute* duplex = ExportSource(tree);
  if (duplex == nullptr) return 0;
  const std::vector<std::u16string> words = WordsOfValue(duplex->Value());
  if (!words.empty()) {
    if (duplex->Value() == 0) {
      (void)Library().DMCSetExport(kDuplexPath, words.front().c_str());
    } else {
      (void)Library().DMCSetExport(kDuplexPath, u"TRUE");
      (void)Library().DMCSetExport(kEdgePath, words.front().c_str());
    }
  }
  const int32_t scaling = GDMCKZAutoDuplexScalingFeature(Library()).Export(tree);
  // Scaling is exported even if the duplex value has no word, so either export is enough for the
  // answer 1.
  return !words.empty() || scaling == 1 ? 1 : 0;
}
