/*
 * Translates between the administrator's bundle word and the bundle of the printer configuration.
 * An import looks the word up in the row table and gives the row's bundle name to the driver
 * together with the settings tree. An export goes the other way: the bundle number in the physical
 * settings selects a bundle of the configuration, and that bundle's name selects the word. Both
 * directions share the row table, so a bundle without a row is neither imported nor exported.
 */
#include "settings/admin/GDMCBundlesFeature.h"

#include <iterator>
#include <memory>
#include <string_view>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/TextConversion.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

constexpr const char16_t* kPath = u"physical/Bundles";
constexpr size_t kBundleWordCapacity = 127;

// The bundles of the series: each model and its variants, by the configuration's bundle
// name and the administrator's word.
struct BundleRow {
  const char* name;
  const char16_t* word;
};

// Names and words are compared exactly, capitals included: the administrator's "Z410DN" finds
// "Z410dn", but "Z410dn" as a word matches no row. A new model or variant needs its own row, and
// the number of rows becomes the feature's row count.
constexpr BundleRow kRows[] = {
    {"Z410", u"Z410"},
    {"Z410n", u"Z410N"},
    {"Z410dn", u"Z410DN"},
    {"Z410tn", u"Z410TN"},
    {"Z410dtn", u"Z410DTN"},
    {"Z410C", u"Z410C"},
    {"Z410Cn", u"Z410CN"},
    {"Z410Cdn", u"Z410CDN"},
    {"Z410Ctn", u"Z410CTN"},
    {"Z410Cdtn", u"Z410CDTN"},
    {"Z411", u"Z411"},
    {"Z411n", u"Z411N"},
    {"Z411dn", u"Z411DN"},
    {"Z411tn", u"Z411TN"},
    {"Z411dtn", u"Z411DTN"},
    {"Z412", u"Z412"},
    {"Z412n", u"Z412N"},
    {"Z412dn", u"Z412DN"},
    {"Z412tn", u"Z412TN"},
    {"Z412dtn", u"Z412DTN"},
    {"Z412C", u"Z412C"},
    {"Z412Cn", u"Z412CN"},
    {"Z412Cdn", u"Z412CDN"},
    {"Z412Ctn", u"Z412CTN"},
    {"Z412Cdtn", u"Z412CDTN"},
    {"Z414", u"Z414"},
    {"Z414n", u"Z414N"},
    {"Z414dn", u"Z414DN"},
    {"Z414tn", u"Z414TN"},
    {"Z414dtn", u"Z414DTN"},
    {"Z415", u"Z415"},
    {"Z415n", u"Z415N"},
    {"Z415dn", u"Z415DN"},
    {"Z415tn", u"Z415TN"},
    {"Z415dtn", u"Z415DTN"},
    {"Z415C", u"Z415C"},
    {"Z415Cn", u"Z415CN"},
    {"Z415Cdn", u"Z415CDN"},
    {"Z415Ctn", u"Z415CTN"},
    {"Z415Cdtn", u"Z415CDTN"},
    {"Z418", u"Z418"},
    {"Z418n", u"Z418N"},
    {"Z418dn", u"Z418DN"},
    {"Z418tn", u"Z418TN"},
    {"Z418dtn", u"Z418DTN"},
    {"Z420", u"Z420"},
    {"Z420n", u"Z420N"},
    {"Z420dn", u"Z420DN"},
    {"Z420tn", u"Z420TN"},
    {"Z420dtn", u"Z420DTN"},
    {"Z420C", u"Z420C"},
    {"Z420Cn", u"Z420CN"},
    {"Z420Cdn", u"Z420CDN"},
    {"Z420Ctn", u"Z420CTN"},
    {"Z420Cdtn", u"Z420CDTN"},
};

// The name of the configuration's first bundle with the number, or null.
const OLCString* BundleNameOf(MPersistentObject* configuration, int16_t number) {
  MPersistentObject* list = configuration == nullptr ? nullptr : configuration->FindById(attr::kBundleList);
  if (list == nullptr) return nullptr;
  for (MPersistentObject* bundle : GSettingsLookup::Children(*list)) {
    const GValueAttribute* bundleNumber = AttributeAccess::Find<GValueAttribute>(bundle, attr::kBundles);
    // A bundle without a number is passed over. The first one with the number settles the search:
    // if it has no name the answer is null, and later bundles are not tried.
    if (bundleNumber == nullptr || bundleNumber->Value() != number) continue;
    const GStringAttribute* name = AttributeAccess::Find<GStringAttribute>(bundle, attr::kBundleName);
    return name == nullptr ? nullptr : &name->Value();
  }
  return nullptr;
}

}  // namespace

GDMCBundlesFeature::GDMCBundlesFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCFeature(library, std::size(kRows), driver) {}

// The change list is not used, so what the driver does to the tree is not recorded here.
int32_t GDMCBundlesFeature::Import(MPersistentObject* tree, MPersistentObject*) {
  GDMCWideBuffer buffer(kBundleWordCapacity);
  if (!ReadWord(kPath, buffer)) return 0;
  for (const BundleRow& row : kRows) {
    if (buffer.Text() != row.word) continue;
    OLWString name;
    (void)NarrowToWide(OLCString(row.name), name);
    // The driver's answer is dropped, and a tree that is null or no GAttribute reaches it as null.
    // The import answers 1 even without a driver.
    if (Driver() != nullptr) (void)Driver()->FindNamedEntry(name, dynamic_cast<GAttribute*>(tree));
    return 1;
  }
  return 0;
}

int32_t GDMCBundlesFeature::Export(MPersistentObject* tree) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  const GValueAttribute* number = AttributeAccess::Find<GValueAttribute>(physical, attr::kBundles);
  if (number == nullptr || Driver() == nullptr) return 0;
  const OLCString* name = BundleNameOf(Driver()->GetConfiguration(), number->Value());
  if (name == nullptr) return 0;
  // The view borrows the characters of the configuration's own name, so it must not outlive that
  // bundle. A name "Z412Cdn" leaves the loop below as the word "Z412CDN".
  const std::string_view bundleName(name->Data(), name->Length());
  for (const BundleRow& row : kRows) {
    if (bundleName != row.name) continue;
    (void)Library().DMCSetExport(kPath, row.word);
    return 1;
  }
  return 0;
}
