// Scripts of the common subset of the dialect and the reference interpreter print the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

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

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(QVR_LUA_CORPUS_DIR))
    if (e.path().extension() == ".lua") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class LuaCorpus : public testing::TestWithParam<std::string> {};

TEST_P(LuaCorpus, SameOutputAsReference) {
  const std::string dir = QVR_LUA_CORPUS_DIR;
  const std::string ours = std::string(QVR_BINARY_DIR) + "/tools/qvrlua";
  RunResult ref = RunCommand("cd '" + dir + "' && lua5.1 '" + GetParam() + "'");
  ASSERT_EQ(ref.status, 0) << "lua5.1 is a test dependency (tools/install-deps.sh)";
  RunResult got = RunCommand("cd '" + dir + "' && '" + ours + "' '" + GetParam() + "'");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, ref.out);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaCorpus, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
