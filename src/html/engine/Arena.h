#pragma once
// Memory for one parse. The parser's whole tree lives in the arena and goes
// with it at once, so nothing ever walks the tree to free it: the parser's own
// release is recursive and overflows the stack on deeply nested markup.
#include <array>
#include <cstddef>
#include <vector>

namespace render {

class Arena {
public:
  Arena() = default;
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Like malloc: aligned for any object, nullptr when memory runs out.
  void* Allocate(std::size_t size);
  // Like free; nullptr is ignored. The block becomes reusable by the arena.
  void Release(void* block);

  // Adapters for the parser's allocator hooks; `arena` is the Arena.
  static void* AllocateHook(void* arena, std::size_t size);
  static void ReleaseHook(void* arena, void* block);

private:
  struct Header;
  struct LargeBlock;

  // Blocks up to this size are carved from chunks and recycled per size; larger
  // ones come from the system and go back to it as soon as they are released.
  static constexpr std::size_t kUnit = alignof(std::max_align_t);
  static constexpr std::size_t kLargeThreshold = 4096;

  void* AllocateSmall(std::size_t units);
  void* AllocateLarge(std::size_t size);
  bool AddChunk();

  std::array<void*, kLargeThreshold / kUnit + 1> freeLists_{};
  std::vector<char*> chunks_;
  char* cursor_ = nullptr;
  char* chunkEnd_ = nullptr;
  std::size_t nextChunkSize_ = 64 * 1024;
  LargeBlock* largeBlocks_ = nullptr;
};

}  // namespace render
