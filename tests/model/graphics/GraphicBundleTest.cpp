/*
 * Tests GGraphicBundle, the container that holds at most one attribute of each kind, such as pen,
 * brush or clip. Attributes are handed in through the setters, looked up through the getters and
 * removed through the Take methods. The bundle takes over what it is given, and a copy of a bundle
 * shares its attributes with the original, which decides whether Take can give away the object
 * itself. The file tests check that a saved bundle comes back with its children and with a paint
 * shared between them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GJoint.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GRasterOperation.h"
#include "model/graphics/GCap.h"
#include "model/graphics/GNoBrush.h"

namespace model::test {
namespace {

TEST(GGraphicBundleTest, NewBundleIsTheGraphicStateAndHoldsNothing) {
  const int32_t otherId = 7;
  // The id passed to the second constructor has no effect: both bundles must report kGraphicState.
  for (GGraphicBundle* bundle : {new GGraphicBundle(), new GGraphicBundle(&otherId)}) {
    // Each pass takes ownership of its bundle, so both are deleted although they were created
    // together in the list.
    std::unique_ptr<GGraphicBundle> owned(bundle);
    EXPECT_EQ(bundle->Id(), attr::kGraphicState);
    EXPECT_EQ(bundle->Count(), 0);
    EXPECT_EQ(bundle->Pen(), nullptr);
    EXPECT_EQ(bundle->Brush(), nullptr);
    EXPECT_EQ(bundle->Clip(), nullptr);
    EXPECT_EQ(bundle->Cap(), nullptr);
    EXPECT_EQ(bundle->Joint(), nullptr);
    EXPECT_EQ(bundle->FillMode(), nullptr);
    EXPECT_EQ(bundle->RasterOperation(), nullptr);
  }
}

TEST(GGraphicBundleTest, EachKindIsStoredUnderItsIdAndFoundAgain) {
  GGraphicBundle bundle;
  auto* pen = new GPen();
  auto* brush = new GBrush();
  auto* cap = new GCap();
  auto* joint = new GJoint();
  auto* clip = new GClipToSingleRectangle();
  auto* fill = new GFillMode(kEvenOdd, 0);
  auto* rop = new GRasterOperation(0xCC, GRasterOperation::kRop3, 0);
  // From here on the bundle owns the attributes; the raw pointers are kept just for comparing.
  bundle.SetPen(pen);
  bundle.SetBrush(brush);
  bundle.SetCap(cap);
  bundle.SetJoint(joint);
  bundle.SetClip(clip);
  bundle.SetFillMode(fill);
  bundle.SetRasterOperation(rop);
  struct Case {
    GAttribute* attribute;
    GAttribute* found;
    int32_t id;
  };
  // The getters run after the last setter, so an attribute that landed in another kind's slot
  // would show up here as a wrong pointer.
  const Case cases[] = {{pen, bundle.Pen(), attr::kPen},
                        {brush, bundle.Brush(), attr::kBrush},
                        {cap, bundle.Cap(), attr::kBundleAttribute2},
                        {joint, bundle.Joint(), attr::kBundleAttribute5},
                        {clip, bundle.Clip(), attr::kClip},
                        {fill, bundle.FillMode(), attr::kFillMode},
                        {rop, bundle.RasterOperation(), attr::kRasterOperation}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.found, c.attribute);
    // Read after the attribute was set: it must carry the id of its slot, since that is how the
    // bundle finds it again.
    EXPECT_EQ(c.attribute->Id(), c.id);
  }
  EXPECT_EQ(bundle.Count(), 7);
}

// What counts is the kind and not the class: a GNoPen takes the place of a GPen, a GMiterJoint
// that of a GJoint. Eight attributes go in and four remain.
TEST(GGraphicBundleTest, AttributesOfOneKindReplaceEachOther) {
  GGraphicBundle bundle;
  bundle.SetPen(new GPen(3, nullptr, 0));
  auto* noPen = new GNoPen();
  bundle.SetPen(noPen);
  bundle.SetJoint(new GJoint(kRoundJoin, 0));
  auto* miter = new GMiterJoint(4.0f, 0);
  bundle.SetJoint(miter);
  bundle.SetClip(new GClipToPage());
  auto* single = new GClipToSingleRectangle(GRect{0, 0, 5, 5}, kInterior, kEvenOdd, 0);
  bundle.SetClip(single);
  bundle.SetBrush(new GBrush());
  auto* noBrush = new GNoBrush();
  bundle.SetBrush(noBrush);
  EXPECT_EQ(bundle.Count(), 4);
  EXPECT_EQ(bundle.Pen(), noPen);
  EXPECT_EQ(bundle.Joint(), miter);
  EXPECT_EQ(bundle.Clip(), single);
  EXPECT_EQ(bundle.Brush(), noBrush);
}

// The last argument, 0 against 99, does not make the pens different. As the bundle may delete the
// object it is given, callers must not use their pointer after setting it but ask Pen() for the
// one that is held.
TEST(GGraphicBundleTest, SettingAnEquivalentPenKeepsTheFirstObject) {
  GGraphicBundle bundle;
  auto* first = new GPen(2, nullptr, 0);
  bundle.SetPen(first);
  bundle.SetPen(new GPen(2, nullptr, 99));  // deleted by the bundle
  EXPECT_EQ(bundle.Pen(), first);
  EXPECT_EQ(bundle.Count(), 1);
}

TEST(GGraphicBundleTest, TakeHandsTheAttributeOverOrACopyWhenShared) {
  GGraphicBundle bundle;
  // Taking from an empty slot gives null and leaves the bundle as it was.
  EXPECT_EQ(bundle.TakeClip(), nullptr);
  EXPECT_EQ(bundle.Count(), 0);
  auto* clip = new GClipToPage();
  bundle.SetClip(clip);
  // With the bundle as sole holder the object itself is handed over, and the caller now has to
  // delete it.
  std::unique_ptr<GAttribute> taken(bundle.TakeClip());
  EXPECT_EQ(taken.get(), clip);
  EXPECT_EQ(bundle.Clip(), nullptr);

  auto* cap = new GCap(kButtCap, 0);
  bundle.SetCap(cap);
  // CreateCopy does not duplicate the cap; both bundles now refer to the same object.
  std::unique_ptr<GGraphicBundle> sharing(bundle.CreateCopy());
  // The other bundle still needs the original, so the caller gets an equivalent copy to own. The
  // slot of this bundle is emptied either way.
  std::unique_ptr<GAttribute> copy(bundle.TakeCap());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), cap);
  EXPECT_TRUE(copy->IsEquivalentTo(cap));
  EXPECT_EQ(bundle.Cap(), nullptr);
  EXPECT_EQ(sharing->Cap(), cap);
}

class GraphicBundleFileTest : public ModelFileFixture {};

TEST_F(GraphicBundleFileTest, SavedBundleRestoresWithItsChildrenAndSharedPaint) {
  GGraphicBundle bundle;
  auto* paint = new GColorPaint(new GRGBColor(10, 20, 30, 255));
  bundle.SetPen(new GPen(3, paint, 0));
  bundle.SetBrush(new GBrush(paint, 0));
  bundle.SetClip(new GClipToSingleRectangle(GRect{1, 2, 3, 4}, kExterior, kEvenOdd, 0));
  const Bytes bytes = Save(&bundle);
  // Holds only if the paint used by both pen and brush is counted once.
  EXPECT_EQ(bytes.size(), bundle.RecursiveStoredSize());
  std::unique_ptr<GGraphicBundle> restored(Restore<GGraphicBundle>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Id(), attr::kGraphicState);
  EXPECT_TRUE(restored->IsEquivalentTo(&bundle));
  // These casts rely on what was saved above. In general Pen() can also return a GNoPen and
  // Brush() a GNoBrush.
  auto* pen = static_cast<GPen*>(restored->Pen());
  auto* brush = static_cast<GBrush*>(restored->Brush());
  ASSERT_NE(pen->Paint(), nullptr);
  // Equivalence was checked above but says nothing about sharing, so the addresses are compared.
  EXPECT_EQ(pen->Paint(), brush->Paint());
}

TEST_F(GraphicBundleFileTest, OtherBundleVersionRestoresNothingFurtherOfItsPart) {
  GGraphicBundle bundle;
  bundle.SetPen(new GPen());
  Bytes bytes = Save(&bundle);
  // The bundle's own version is the last 4-byte word, low byte first, after the children. The
  // assertion stops the test if the layout changes, before an unrelated byte gets patched.
  ASSERT_EQ(bytes[bytes.size() - 4], 1);
  bytes[bytes.size() - 4] = 2;
  std::unique_ptr<GGraphicBundle> restored(Restore<GGraphicBundle>(bytes));
  ASSERT_NE(restored, nullptr);
  // The pen was read before the unknown version was met, so it stays, and the restore as a whole
  // still succeeds.
  EXPECT_NE(restored->Pen(), nullptr);
}

}  // namespace
}  // namespace model::test
