/*
 * Loads bitmaps out of the KZTSTRES.DLL test module and checks the size, colour depth, row order
 * and error code that LoadBitmapW gives. The fixture mounts the test module directory before it
 * calls LoadLibraryW, since the library is asked for by its bare name, and frees the module after
 * each test.
 */
#include "platform/resources/ResourceBitmaps.h"

#include <gtest/gtest.h>

#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi32.h"
#include "platform/modules/Modules.h"
#include "platform/resources/Resources.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "support/BuildPaths.h"
#include "support/WorldTest.h"

namespace {

constexpr WORD kTestBitmap = 300;  // tiny.bmp of the test resources: 2 x 2, 24 bits

class ResourceBitmapsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::ModuleDir()));
    module_ = LoadLibraryW(u"KZTSTRES.DLL");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(module_);
    WorldTest::TearDown();
  }
  HMODULE module_ = nullptr;
};

TEST_F(ResourceBitmapsTest, LoadsTheBitmapResourceTopRowFirst) {
  HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(kTestBitmap));
  ASSERT_NE(bitmap, nullptr) << GetLastError();
  BITMAP record{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
  EXPECT_EQ(record.bmWidth, 2);
  EXPECT_EQ(record.bmHeight, 2);
  // The resource stores 24 bits a pixel but the loaded bitmap reports 32, so loading changes the
  // depth.
  EXPECT_EQ(record.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
  DeleteDC(dc);
  // This follows DeleteDC because GDI does not delete a bitmap that is still selected into a
  // device context.
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(ResourceBitmapsTest, AMissingBitmapGivesTheResourceError) {
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(4242)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
