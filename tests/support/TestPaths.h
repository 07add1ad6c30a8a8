#pragma once
// The folders the tests use: the shipped assets and the tests' own data of
// the checkout, and the build folder (its tools, and files a test leaves for
// a person to look at). They come at run time from one small object of each
// build, so that no other object of the tests holds a checkout's path and
// the compiler cache serves every checkout alike. The macros stand for
// C strings, not literals: join them with std::string, not by juxtaposition.
// Every test file has them through the precompiled test headers.

#include <string>

namespace qvrtest {

// The checkout itself.
const char* SourceDir();
const char* AssetsDir();
const char* TestDataDir();
const char* BinaryDir();
// A file of the build given by its place in the build folder (the probes
// and plug-ins the tests' CMakeLists name that way).
std::string InBuild(const char* relative);

}  // namespace qvrtest

#define QVR_ASSETS_DIR (::qvrtest::AssetsDir())
#define QVR_TEST_DATA_DIR (::qvrtest::TestDataDir())
#define QVR_BINARY_DIR (::qvrtest::BinaryDir())
