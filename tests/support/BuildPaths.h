#pragma once

namespace test {

// Where the tests find what the build made and the files kept beside them. The values live
// in one source the build generates, so that no other source of the tests depends on the
// folder the tree was checked out or built in (a compiler cache then serves every checkout).
const char* ModuleDir();      // the tests' modules: the fixture modules and links to the medium's
const char* MediumDir();      // the installation medium: the modules the product builds
const char* ModelDir();       // the Z410 driver data files
const char* TestModelDir();   // the driver data files of the tests' own models
const char* TestSourceDir();  // tests/ of the source tree: golden files and fixtures
const char* DrvhostProgram(); // the driver host program
const char* ModelgenProgram(); // the data file generator
const char* LayercheckProgram(); // the include layering check
const char* CMakeProgram();   // the build's cmake, which runs its scripts (cmake/*.cmake)

}  // namespace test
