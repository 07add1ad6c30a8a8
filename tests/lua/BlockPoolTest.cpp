// The block allocator every state runs on: blocks of every kind keep their
// bytes through resizes into every other kind, freed blocks are reused and
// the large ones kept only up to their limit, and in sanitizer builds a
// stray access, a wrong size or a second release is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "LuaTestUtil.h"
#include "lua/lmem.h"

#if defined(__SANITIZE_ADDRESS__)
#define POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_POISONS 1
#endif
#endif

namespace {

class Pool {
 public:
  Pool() : pool(luaM_newpool()) {}
  ~Pool() { luaM_deletepool(pool); }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  unsigned char* Get(size_t n) { return static_cast<unsigned char*>(luaM_poolrealloc(pool, nullptr, 0, n)); }
  unsigned char* Resize(void* b, size_t from, size_t to) {
    return static_cast<unsigned char*>(luaM_poolrealloc(pool, b, from, to));
  }
  void Put(void* b, size_t n) { EXPECT_EQ(luaM_poolrealloc(pool, b, n, 0), nullptr); }

  LuaBlockPool* pool;
};

// The ends of a block and a byte every few kilobytes between: enough to
// see a copy cut short, in a fraction of the time.
template <class F>
void ForMarks(size_t n, F f) {
  for (size_t i = 0; i < n && i < 64; ++i) f(i);
  for (size_t i = 4093; i + 64 < n; i += 4093) f(i);
  for (size_t i = n > 64 ? n - 64 : 64; i < n; ++i) f(i);
}

void Fill(unsigned char* b, size_t n, unsigned seed) {
  ForMarks(n, [&](size_t i) { b[i] = static_cast<unsigned char>(i * 7 + seed); });
}

// Whether the first `kept` bytes of a block filled with `filled` bytes hold
// what Fill wrote.
bool Holds(const unsigned char* b, size_t filled, size_t kept, unsigned seed) {
  bool all = true;
  ForMarks(filled, [&](size_t i) { all = all && (i >= kept || b[i] == static_cast<unsigned char>(i * 7 + seed)); });
  return all;
}

// Sizes at the edges of the small, rounded and plain blocks.
const size_t kSizes[] = {1, 16, 17, 255, 256, 257, 320, 321, 512, 4000, 32768, 32769, 1 << 20,
                         16 << 20, (16 << 20) + 1, 20 << 20};

TEST(LuaBlockPool, EveryResizeKeepsTheBytesUpToTheSmallerSize) {
  Pool p;
  unsigned seed = 0;
  for (size_t from : kSizes) {
    for (size_t to : kSizes) {
      unsigned char* b = p.Get(from);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u) << from;
      Fill(b, from, ++seed);
      unsigned char* r = p.Resize(b, from, to);
      ASSERT_NE(r, nullptr);
      const size_t kept = from < to ? from : to;
      EXPECT_TRUE(Holds(r, from, kept, seed)) << from << " -> " << to;
      // The new size is writable to its end.
      Fill(r, to, seed);
      p.Put(r, to);
    }
  }
}

TEST(LuaBlockPool, FreedBlocksServeTheNextOfTheirSize) {
  Pool p;
  for (size_t n : {24, 300, 40000}) {
    unsigned char* a = p.Get(n);
    p.Put(a, n);
    unsigned char* b = p.Get(n + 1);  // the same block size
    EXPECT_EQ(a, b) << n;
    // Two live blocks are two blocks.
    unsigned char* c = p.Get(n);
    EXPECT_NE(c, b) << n;
    p.Put(b, n + 1);
    p.Put(c, n);
  }
  // A resize within the block's size keeps the block.
  unsigned char* a = p.Get(40);
  EXPECT_EQ(p.Resize(a, 40, 48), a);
  p.Put(a, 48);
}

TEST(LuaBlockPool, LargeFreedBlocksAreKeptUpTo16MB) {
  Pool p;
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(p.Get(1 << 20));
  for (unsigned char* b : blocks) p.Put(b, 1 << 20);
  EXPECT_EQ(luaM_poolkeptlarge(p.pool), size_t{16} << 20);
  // Taken again, they leave the count; medium blocks never count.
  unsigned char* b = p.Get(1 << 20);
  EXPECT_EQ(luaM_poolkeptlarge(p.pool), size_t{15} << 20);
  unsigned char* m = p.Get(30000);
  p.Put(m, 30000);
  EXPECT_EQ(luaM_poolkeptlarge(p.pool), size_t{15} << 20);
  p.Put(b, 1 << 20);
}

TEST(LuaBlockPool, AStateRunsOnItAndClosesWithEveryBlock) {
  LuaState s;
  EXPECT_EQ(s.Run("local t = {} for i = 1, 20000 do t[i] = {i, tostring(i)} end "
                  "t = nil collectgarbage() "
                  "local u = {} for i = 1, 20000 do u[i] = string.rep('x', math.mod(i, 300)) end print(table.getn(u))"),
            "20000\n");
}

#ifdef POOL_POISONS
using LuaBlockPoolDeathTest = ::testing::Test;

TEST_F(LuaBlockPoolDeathTest, StrayAccessesWrongSizesAndSecondReleasesAreReported) {
  for (size_t n : {40, 300, 40000, 17 << 20}) {
    EXPECT_DEATH(
        {
          Pool p;
          unsigned char* b = p.Get(n);
          p.Put(b, n);
          volatile unsigned char c = b[0];
          (void)c;
        },
        "use-after-poison|heap-use-after-free")
        << n;
    EXPECT_DEATH(
        {
          Pool p;
          unsigned char* b = p.Get(n);
          volatile unsigned char c = b[n];
          (void)c;
        },
        "use-after-poison|heap-buffer-overflow")
        << n;
    EXPECT_DEATH(
        {
          Pool p;
          p.Put(p.Get(n), n + 1);
        },
        "released as")
        << n;
  }
  EXPECT_DEATH(
      {
        Pool p;
        unsigned char* b = p.Get(40);
        p.Put(b, 40);
        p.Put(b, 40);
      },
      "released twice");
}
#endif

}  // namespace
