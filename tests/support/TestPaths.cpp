/*
 * Hands out the checkout and build paths compiled in as macros, which must be string literals for
 * the juxtapositions here to work.
 */
#include "support/TestPaths.h"

namespace qvrtest {

const char* SourceDir() { return QVR_CHECKOUT_DIR; }
const char* AssetsDir() { return QVR_CHECKOUT_DIR "/assets"; }
const char* TestDataDir() { return QVR_CHECKOUT_DIR "/tests/data"; }
const char* BinaryDir() { return QVR_BUILD_DIR; }
std::string InBuild(const char* relative) { return std::string(QVR_BUILD_DIR) + "/" + relative; }

}  // namespace qvrtest
