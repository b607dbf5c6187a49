/*
 * Checks that filled-in objects of several media and attribute classes survive storage, and that
 * storage cut short yields no object. FilledObjects supplies makers rather than objects, so a test
 * can build fresh instances that it owns. The first test hands the makers to the shared round-trip
 * helper for binary and text streams. The second saves an object to memory in binary form and then
 * tries to read back its shorter prefixes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ModelRoundTrip.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GBookletComposite.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentAssociation.h"
#include "model/host/GLocaleInfo.h"
#include "model/host/GPMDVersionInfo.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/GMarginPool.h"
#include "model/media/GMedia.h"
#include "model/media/GMediaPool.h"
#include "model/media/GOptMediaComposite.h"
#include "model/values/GPersistableULong.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

namespace model::test {
namespace {

// The caller owns the returned list. It is built anew for the plain list and for the one inside
// the composite, so the two makers share nothing.
GDeviceFontList* FontList() {
  auto* list = new GDeviceFontList(attr::kFontList415);
  GDeviceFontDescription::Fields fields;
  fields.name = "Courier {bold}";
  GIntList symbolSets(2);
  symbolSets.Append(14);
  list->Add(GDeviceFontDescription(fields, symbolSets));
  list->SetTag(3);
  auto* names = new MAssociationList();
  names->Add(new MPersistentAssociation(new GPersistableULong(0x41), new GStringAttribute("A", 0), 0));
  list->SetCodeNames(names);
  return list;
}

std::vector<ObjectMaker> FilledObjects() {
  return {
      [] {
        return new GMedia("Letter", GPoint(5100, 6600), GPoint(4900, 6400), GPoint(100, 100), 90, 2, 600, 300,
                          attr::kMedia, 4, "aux", "Labels");
      },
      [] {
        auto* pool = new GMediaPool(attr::kMediaPool);
        // The last two strings are null here and given in the Letter medium above, so both forms
        // pass through the streams.
        pool->Add(new GMedia("A4", GPoint(4960, 7016), GPoint(4760, 6816), GPoint(100, 100), 0, 9, 600, 600,
                             attr::kMedia, 0, nullptr, nullptr));
        return pool;
      },
      [] { return new GCustomMediaSize(0x4000, "My size", kMillimetre, 100, 200, attr::kCustomMediaSizes); },
      [] {
        auto* pool = new GMarginPool();
        MarginRecord record;
        // The record is a local that ends with this lambda while the pool lives on, so the pool
        // cannot go on using its address.
        record.values[15] = 4233;
        pool->Append(&record);
        return pool;
      },
      [] {
        auto* list = new GOptMediaComposite(2, 5);
        list->Append(-3);
        return list;
      },
      [] {
        auto* list = new GBookletComposite(1, 0);
        list->AppendPair(4, 5);
        return list;
      },
      [] { return FontList(); },
      [] {
        auto* composite = new GDeviceFontListComposite();
        composite->Add(FontList());
        return composite;
      },
      [] {
        auto* info = new GPMDVersionInfo(0x10002, 0x30004, 5, 6);
        info->AddString("one two");
        info->AddString("");
        return info;
      },
      [] {
        auto* locale = new GLocaleInfo(3);
        locale->SetSLongDate("d MMMM yyyy");
        locale->SetS1159("");
        return locale;
      },
  };
}

TEST(MediaStreamTest, FilledObjectsRoundTripThroughBinaryAndTextStreams) {
  ExpectRoundTripsThroughBinaryAndTextStreams(FilledObjects());
}

TEST(MediaStreamTest, StreamsCutAnywhereFailCleanly) {
  for (const auto& make : FilledObjects()) {
    std::unique_ptr<MPersistentObject> object(make());
    SCOPED_TRACE(object->ClassId());
    OLMemoryStreamBuf sink;
    {
      // The inner scope ends the output stream before the bytes are read from the sink.
      OLBinaryOutStream out(sink);
      OLSaveObject(out, object.get());
    }
    const auto& bytes = sink.Bytes();
    // The full length is left out because it holds a complete object: with 40 bytes, the cuts run
    // from 0 to 39.
    for (size_t length = 0; length < bytes.size(); ++length) {
      OLMemoryStreamBuf source(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
      OLBinaryInStream in(source);
      // The unique_ptr frees an object that comes back against expectation, and the printed length
      // tells which cut produced it.
      EXPECT_EQ(std::unique_ptr<MPersistentObject>(ReadPtrFromStream<MPersistentObject>(in)), nullptr) << length;
    }
  }
}

}  // namespace
}  // namespace model::test
