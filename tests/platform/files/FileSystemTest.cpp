/*
 * Checks how Windows path text becomes a full path and then a place on the host. The two
 * WindowsPathTest cases work on text alone; the others take the current world's FileSystem, put
 * files under SandboxRoot() with std::filesystem, and pass FullPath's result to Locate. Host files
 * have to be in place before Locate is asked, since its answer depends on what the disk holds at
 * that moment. The last test covers the path settings, where an earlier change of current
 * directory decides how a later relative path resolves.
 */
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/WorldTest.h"

namespace {

namespace fs = std::filesystem;

using FileSystemTest = plat::test::WorldTest;

// Paths are compared as UTF-8, so plain char literals can serve as expected values and a mismatch
// prints as readable text.
std::string Utf8(const std::u16string& text) { return plat::ToUtf8(text); }

TEST(WindowsPathTest, ParsesFullAndRelativeFormsAndResolvesDotsLexically) {
  plat::WindowsPath current = *plat::WindowsPath::Parse(u"C:\\WINDOWS\\system32");
  // A bare drive depends on the current directory: "c:" is on its drive and yields
  // C:\WINDOWS\system32, while "D:" is not and yields the root D:\. Surplus dots stop at the root,
  // so four ".." from two levels deep still give C:\x. For a share the root is \\server\share,
  // which ".." cannot remove.
  struct Case {
    std::u16string text;
    std::u16string full;
  } cases[] = {
      {u"C:\\dir\\file.txt", u"C:\\dir\\file.txt"},
      {u"c:/dir//sub/", u"C:\\dir\\sub"},
      {u"D:", u"D:\\"},
      {u"c:", u"C:\\WINDOWS\\system32"},
      {u"file.txt", u"C:\\WINDOWS\\system32\\file.txt"},
      {u".\\a\\..\\b", u"C:\\WINDOWS\\system32\\b"},
      {u"..\\..\\..\\..\\x", u"C:\\x"},
      {u"C:\\..\\..\\etc\\passwd", u"C:\\etc\\passwd"},
      {u"\\root.ini", u"C:\\root.ini"},
      {u"C:drive-relative", u"C:\\WINDOWS\\system32\\drive-relative"},
      {u"E:other", u"E:\\other"},
      {u"\\\\server\\share\\dir\\..\\..\\f", u"\\\\server\\share\\f"},
      {u"//server/share", u"\\\\server\\share\\"},
      {u"\\\\?\\C:\\long", u"C:\\long"},
  };
  for (const Case& c : cases) {
    std::optional<plat::WindowsPath> path = plat::WindowsPath::Parse(c.text, &current);
    ASSERT_TRUE(path) << Utf8(c.text);
    EXPECT_EQ(Utf8(path->ToString()), Utf8(c.full)) << Utf8(c.text);
  }
  // These fail even with a current directory to fall back on: empty text, and share forms lacking
  // the server or the share name.
  for (std::u16string bad : {u"", u"\\\\server", u"\\\\", u"\\\\\\share"}) {
    EXPECT_FALSE(plat::WindowsPath::Parse(bad, &current)) << Utf8(bad);
  }
  EXPECT_FALSE(plat::WindowsPath::Parse(u"relative")) << "relative without a current directory";
}

TEST(WindowsPathTest, RejectsCharactersNoFileNameMayHold) {
  // Parse gets no current directory here, so each text must be a full path. The flag says whether
  // * and ? are allowed, as in a search pattern.
  auto invalid = [](std::u16string text, bool wildcards) {
    return plat::WindowsPath::Parse(text)->HasInvalidCharacters(wildcards);
  };
  EXPECT_FALSE(invalid(u"C:\\dir\\file name.txt", false));
  EXPECT_TRUE(invalid(u"C:\\dir\\a:b", false));
  EXPECT_TRUE(invalid(u"C:\\dir\\a|b", false));
  EXPECT_TRUE(invalid(u"C:\\dir\\*.txt", false));
  EXPECT_FALSE(invalid(u"C:\\dir\\*.t?t", true));
  EXPECT_TRUE(invalid(u"C:\\d*r\\x.txt", true)) << "wildcards only in the last name";
}

TEST_F(FileSystemTest, SandboxIsFreshPerWorldAndRemovedWithIt) {
  // Held by value, because the path is still compared after Reset has replaced the world it came
  // from.
  fs::path first = plat::Current<plat::FileSystem>().SandboxRoot();
  EXPECT_TRUE(fs::is_directory(first / "C" / "WINDOWS" / "system32"));
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // world is reset.
  std::ofstream(first / "C" / "left.txt") << "x";
  plat::World::Reset();
  EXPECT_FALSE(fs::exists(first)) << "the old world's files are gone";
  fs::path second = plat::Current<plat::FileSystem>().SandboxRoot();
  EXPECT_NE(first, second);
  EXPECT_FALSE(fs::exists(second / "C" / "left.txt"));
}

TEST_F(FileSystemTest, ExistingNamesResolveWithoutRegardToCaseAndNewNamesKeepTheirCase) {
  auto& files = plat::Current<plat::FileSystem>();
  fs::create_directories(files.SandboxRoot() / "C" / "Data" / "Fonts");
  std::ofstream(files.SandboxRoot() / "C" / "Data" / "Fonts" / "Arial.TTF") << "font";

  // Each existing component takes its spelling from the disk, in the host path and in the Windows
  // path handed back.
  plat::HostLocation found = files.Locate(*files.FullPath(u"c:\\DATA\\fonts\\arial.ttf"));
  EXPECT_TRUE(found.exists);
  EXPECT_TRUE(found.parentExists);
  EXPECT_EQ(found.hostPath, files.SandboxRoot() / "C" / "Data" / "Fonts" / "Arial.TTF");
  EXPECT_EQ(Utf8(found.windowsPath.ToString()), "C:\\Data\\Fonts\\Arial.TTF");

  // Only the part that exists is respelt: "data" becomes "Data", while the new last name stays
  // "NewFile.Txt" as given.
  plat::HostLocation fresh = files.Locate(*files.FullPath(u"C:\\data\\NewFile.Txt"));
  EXPECT_FALSE(fresh.exists);
  EXPECT_TRUE(fresh.parentExists);
  EXPECT_EQ(fresh.hostPath, files.SandboxRoot() / "C" / "Data" / "NewFile.Txt");

  plat::HostLocation deep = files.Locate(*files.FullPath(u"C:\\missing\\NewFile.Txt"));
  EXPECT_FALSE(deep.exists);
  EXPECT_FALSE(deep.parentExists);

  plat::HostLocation underFile = files.Locate(*files.FullPath(u"C:\\Data\\Fonts\\arial.ttf\\x"));
  EXPECT_FALSE(underFile.parentExists) << "a file is no directory";
}

TEST_F(FileSystemTest, DotsNeverLeaveTheSandbox) {
  auto& files = plat::Current<plat::FileSystem>();
  // The three ".." are used up at the drive root before mapping, leaving C:\etc\passwd, which
  // lands under the sandbox's own C directory.
  plat::HostLocation location = files.Locate(*files.FullPath(u"C:\\..\\..\\..\\etc\\passwd"));
  EXPECT_EQ(location.hostPath, files.SandboxRoot() / "C" / "etc" / "passwd");
  EXPECT_FALSE(location.exists);
}

TEST_F(FileSystemTest, MountMapsAPrefixOntoAHostDirectoryAndShowsItsParents) {
  auto& files = plat::Current<plat::FileSystem>();
  // This directory lies beside the sandbox's C directory, not in it, so the C: paths below reach
  // its files only through the mount.
  fs::path host = files.SandboxRoot() / "outside";
  fs::create_directories(host / "Sub");
  std::ofstream(host / "Sub" / "File.bin") << "data";

  // A mount needs an existing host directory. The refused attempt comes first, so C:\build is
  // still unmapped when the real mount is made.
  EXPECT_FALSE(files.Mount(u"C:\\build", files.SandboxRoot() / "no-such-dir"));
  ASSERT_TRUE(files.Mount(u"c:\\Build\\Modules", host));

  plat::HostLocation inside = files.Locate(*files.FullPath(u"C:\\BUILD\\modules\\sub\\file.BIN"));
  EXPECT_TRUE(inside.exists);
  EXPECT_EQ(inside.hostPath, host / "Sub" / "File.bin");

  plat::HostLocation point = files.Locate(*files.FullPath(u"C:\\build\\modules"));
  EXPECT_TRUE(point.isDirectory);
  EXPECT_TRUE(point.isRoot) << "a mount point is never removed";

  // Nothing created C:\Build explicitly; mounting below it is enough for it to show as a
  // directory.
  plat::HostLocation parent = files.Locate(*files.FullPath(u"C:\\build"));
  EXPECT_TRUE(parent.isDirectory);

  // The ".." is resolved in the Windows path before the mount applies. The text becomes
  // C:\build\x, so it maps into the sandbox's C/Build and not to the parent of the mounted host
  // directory.
  plat::HostLocation climbing = files.Locate(*files.FullPath(u"C:\\build\\modules\\..\\x"));
  EXPECT_EQ(climbing.hostPath.parent_path(), files.SandboxRoot() / "C" / "Build");
}

TEST_F(FileSystemTest, SharesAndOtherDrivesAreSandboxDirectories) {
  auto& files = plat::Current<plat::FileSystem>();
  plat::HostLocation share = files.Locate(*files.FullPath(u"\\\\Server\\Print$\\f.dat"));
  EXPECT_TRUE(share.parentExists);
  plat::HostLocation sameShare = files.Locate(*files.FullPath(u"\\\\SERVER\\print$\\f.dat"));
  EXPECT_EQ(share.hostPath, sameShare.hostPath);
  // Going up from f.dat passes the share and then the server, so the third parent is the common
  // UNC directory.
  EXPECT_EQ(share.hostPath.parent_path().parent_path().parent_path(), files.SandboxRoot() / "UNC");

  plat::HostLocation drive = files.Locate(*files.FullPath(u"d:\\"));
  EXPECT_TRUE(drive.isDirectory);
  EXPECT_TRUE(drive.isRoot);
}

// What Locate tells of entries reached through symbolic links, of a drive whose
// directory is gone (made again) and of a mount whose host directory is gone.
TEST_F(FileSystemTest, LocateFollowsLinksAndLooksAtMissingBases) {
  auto& files = plat::Current<plat::FileSystem>();
  const fs::path root = files.SandboxRoot();
  fs::create_directories(root / "C" / "Real");
  std::ofstream(root / "C" / "Real" / "f.txt") << "x";
  fs::create_directory_symlink(root / "C" / "Real", root / "C" / "DirLink");
  fs::create_symlink(root / "C" / "Real" / "f.txt", root / "C" / "FileLink");
  // Mount refuses a missing directory, so it is created, mounted and only then removed to leave
  // the mount without its base.
  fs::create_directories(root / "gone");
  ASSERT_TRUE(files.Mount(u"C:\\Mounted", root / "gone"));
  fs::remove(root / "gone");
  // E exists before the look-up, whereas F and G are left for Locate to create.
  fs::create_directories(root / "E");

  struct Case {
    const char16_t* path;
    bool exists, isDirectory, parentExists;
  } cases[] = {
      {u"C:\\dirlink", true, true, true},
      {u"C:\\DirLink\\F.TXT", true, false, true},
      {u"C:\\filelink", true, false, true},
      {u"C:\\FileLink\\x", false, false, false},
      {u"C:\\Mounted\\x", false, false, false},
      {u"C:\\Mounted", false, false, true},
      {u"E:\\new.txt", false, false, true},
      {u"F:\\new.txt", false, false, true},
      {u"G:\\", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    const plat::HostLocation location = files.Locate(*files.FullPath(c.path));
    EXPECT_EQ(location.exists, c.exists);
    EXPECT_EQ(location.isDirectory, c.isDirectory);
    EXPECT_EQ(location.parentExists, c.parentExists);
  }
  // F was reached through a file name and G through its root; either way the directory gets made.
  EXPECT_TRUE(fs::is_directory(root / "F")) << "a drive's directory is made when first reached";
  EXPECT_TRUE(fs::is_directory(root / "G"));
}

TEST_F(FileSystemTest, SettingsAreFullPathsWithWindowsDefaults) {
  auto& files = plat::Current<plat::FileSystem>();
  EXPECT_EQ(Utf8(files.ModuleDirectory()), "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3");
  EXPECT_EQ(Utf8(files.HostExecutablePath()), "C:\\WINDOWS\\EXPLORER.EXE");
  EXPECT_EQ(Utf8(files.CurrentDirectory()), "C:\\WINDOWS\\system32");

  // The current directory must exist, and this change has to come before the relative executable
  // path below, which resolves against C:\WINDOWS.
  EXPECT_TRUE(files.SetCurrentDirectory(u"c:\\windows"));
  EXPECT_EQ(Utf8(files.CurrentDirectory()), "C:\\WINDOWS") << "spelt as on disk";
  EXPECT_FALSE(files.SetCurrentDirectory(u"C:\\missing"));
  // Unlike the current directory, the executable need not exist: nothing here creates
  // app\Word.exe.
  EXPECT_TRUE(files.SetHostExecutablePath(u"app\\Word.exe"));
  EXPECT_EQ(Utf8(files.HostExecutablePath()), "C:\\WINDOWS\\app\\Word.exe");
  // A forbidden character makes the setter fail, while forward slashes are accepted and turned
  // into backslashes.
  EXPECT_FALSE(files.SetModuleDirectory(u"C:\\bad|dir"));
  EXPECT_TRUE(files.SetModuleDirectory(u"D:/drivers"));
  EXPECT_EQ(Utf8(files.ModuleDirectory()), "D:\\drivers");
}

}  // namespace
