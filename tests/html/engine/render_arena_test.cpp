// The parser's arena: blocks of every size stay apart and aligned while they
// are freed and reused in any order.
#include "html/engine/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Block {
  unsigned char* data;
  std::size_t size;
  unsigned char fill;
};

bool Intact(const Block& block) {
  for (std::size_t i = 0; i < block.size; ++i)
    if (block.data[i] != block.fill) return false;
  return true;
}

TEST(RenderArena, KeepsBlocksApartAndAlignedThroughReuse) {
  render::Arena arena;
  std::mt19937 random(7);
  std::vector<Block> live;
  for (int step = 0; step < 20000; ++step) {
    if (!live.empty() && random() % 3 == 0) {
      const std::size_t victim = random() % live.size();
      ASSERT_TRUE(Intact(live[victim])) << "step " << step;
      arena.Release(live[victim].data);
      live[victim] = live.back();
      live.pop_back();
      continue;
    }
    // Mostly small blocks, now and then one past the size that is recycled in place.
    const std::size_t size = random() % 8 == 0 ? random() % 20000 : random() % 300;
    auto* data = static_cast<unsigned char*>(arena.Allocate(size));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t), 0u);
    const auto fill = static_cast<unsigned char>(step);
    std::memset(data, fill, size);
    live.push_back({data, size, fill});
  }
  for (const Block& block : live) EXPECT_TRUE(Intact(block));
  arena.Release(nullptr);
}

}  // namespace
