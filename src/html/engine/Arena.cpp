#include "html/engine/Arena.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace render {

namespace {

constexpr std::size_t kMaxChunkSize = 8 * 1024 * 1024;
// Marks a header as that of a large block; small headers hold their unit count.
constexpr std::size_t kLargeMark = SIZE_MAX;

}  // namespace

// Every block starts with a header that says how to take it back; keeping the
// header one alignment unit long keeps the payload aligned like malloc's.
struct alignas(std::max_align_t) Arena::Header {
  std::size_t units;
};

struct alignas(std::max_align_t) Arena::LargeBlock {
  LargeBlock* previous;
  LargeBlock* next;
  Header header;
};

Arena::~Arena() {
  for (char* chunk : chunks_) std::free(chunk);
  while (largeBlocks_) {
    LargeBlock* next = largeBlocks_->next;
    std::free(largeBlocks_);
    largeBlocks_ = next;
  }
}

void* Arena::Allocate(std::size_t size) {
  if (size > kLargeThreshold) return AllocateLarge(size);
  // Even an empty block must hold the free-list link once it is released.
  return AllocateSmall(size == 0 ? 1 : (size + kUnit - 1) / kUnit);
}

void* Arena::AllocateSmall(std::size_t units) {
  if (freeLists_[units]) {
    void* block = freeLists_[units];
    freeLists_[units] = *static_cast<void**>(block);
    return block;
  }
  const std::size_t bytes = (units + 1) * kUnit;
  if (std::size_t(chunkEnd_ - cursor_) < bytes && !AddChunk()) return nullptr;
  auto* header = reinterpret_cast<Header*>(cursor_);
  header->units = units;
  cursor_ += bytes;
  return header + 1;
}

bool Arena::AddChunk() {
  char* chunk = static_cast<char*>(std::malloc(nextChunkSize_));
  if (!chunk) return false;
  chunks_.push_back(chunk);
  cursor_ = chunk;
  chunkEnd_ = chunk + nextChunkSize_;
  if (nextChunkSize_ < kMaxChunkSize) nextChunkSize_ *= 2;
  return true;
}

void* Arena::AllocateLarge(std::size_t size) {
  static_assert(sizeof(Header) == kUnit);
  static_assert(offsetof(LargeBlock, header) + sizeof(Header) == sizeof(LargeBlock),
                "Release finds the header right before the payload");
  if (size > SIZE_MAX - sizeof(LargeBlock)) return nullptr;
  auto* block = static_cast<LargeBlock*>(std::malloc(sizeof(LargeBlock) + size));
  if (!block) return nullptr;
  block->previous = nullptr;
  block->next = largeBlocks_;
  block->header.units = kLargeMark;
  if (largeBlocks_) largeBlocks_->previous = block;
  largeBlocks_ = block;
  return block + 1;
}

void Arena::Release(void* block) {
  if (!block) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->units == kLargeMark) {
    LargeBlock* large = reinterpret_cast<LargeBlock*>(static_cast<char*>(block) - sizeof(LargeBlock));
    if (large->previous)
      large->previous->next = large->next;
    else
      largeBlocks_ = large->next;
    if (large->next) large->next->previous = large->previous;
    std::free(large);
    return;
  }
  *static_cast<void**>(block) = freeLists_[header->units];
  freeLists_[header->units] = block;
}

void* Arena::AllocateHook(void* arena, std::size_t size) {
  return static_cast<Arena*>(arena)->Allocate(size);
}

void Arena::ReleaseHook(void* arena, void* block) { static_cast<Arena*>(arena)->Release(block); }

}  // namespace render
