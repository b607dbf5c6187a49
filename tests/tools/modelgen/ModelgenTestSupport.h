/*
 * Gives the modelgen tests a fixture that adds a host folder to WorldTest's setup, and shortcuts
 * for golden files and host file bytes. Write puts a description into that folder and returns the
 * path to compile.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/HostFiles.h"
#include "support/TestFolder.h"
#include "support/WorldTest.h"

namespace modelgen::test {

using Bytes = std::vector<uint8_t>;

inline std::filesystem::path GoldenDir() { return std::filesystem::path(::test::TestSourceDir()) / "tools/modelgen/golden"; }

inline Bytes ReadHostFile(const std::filesystem::path& path) { return ::test::ReadHostFileBytes(path); }

// A fresh simulated machine and a host folder of its own for the descriptions a test writes.
class ModelgenTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    folder_ = ::test::FreshTestFolder("modelgen");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    WorldTest::TearDown();
  }

  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = folder_ / name;
    // The temporary stream closes when this statement ends, so the text is on disk before the path
    // is returned. A second file of the same name replaces the first.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path folder_;
};

}  // namespace modelgen::test
