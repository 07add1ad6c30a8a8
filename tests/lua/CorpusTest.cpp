// Scripts of the common subset of the dialect and the reference interpreter print the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/WaitFor.h"

namespace {

struct RunResult {
  std::string out;
  int status = -1;
};

RunResult RunCommand(const std::string& cmd) {
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The scripts of a folder, as full paths.
std::vector<std::string> ScriptsIn(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".lua") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class LuaCorpus : public testing::TestWithParam<std::string> {};

// Run once each, as the tests run them (the benchmark repeats them).
TEST_P(LuaCorpus, SameOutputAsReference) {
  const std::filesystem::path script(GetParam());
  const std::string dir = script.parent_path().string();
  const std::string file = script.filename().string();
  const std::string ours = std::string(QVR_BINARY_DIR) + "/tools/qvrlua";
  RunResult ref = RunCommand("cd '" + dir + "' && " + testwait::WithDeadline("lua5.1 '" + file + "'"));
  ASSERT_EQ(ref.status, 0) << "lua5.1 is a test dependency (tools/install-deps.sh)";
  RunResult got = RunCommand("cd '" + dir + "' && " + testwait::WithDeadline("'" + ours + "' '" + file + "'"));
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, ref.out);
}

std::string ScriptName(const testing::TestParamInfo<std::string>& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaCorpus, testing::ValuesIn(ScriptsIn(std::string(qvrtest::SourceDir()) + "/tests/lua/corpus")), ScriptName);
// The speed programs of the benchmarks compute the same as the reference.
INSTANTIATE_TEST_SUITE_P(SpeedPrograms, LuaCorpus, testing::ValuesIn(ScriptsIn(std::string(qvrtest::SourceDir()) + "/bench/lua")), ScriptName);

}  // namespace
