// Music files, whatever they hold: reading their lyrics tags never fails, and
// lyrics found are within the limit, hold something, and show as text.
#include "FuzzInput.h"
#include "sources/TagLyrics.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<MusicLyrics> lyrics = TagLyricsInBytes(FuzzBytes(data, size));
  if (!lyrics) return 0;
  if (lyrics->origin != MusicLyrics::Origin::Tags) std::abort();
  if (lyrics->plain.trimmed().isEmpty() && lyrics->synced.isEmpty()) std::abort();
  if (lyrics->plain.toUtf8().size() > kLargestMusicLyricsBytes) std::abort();
  (void)MusicLyricsViewText(*lyrics);
  return 0;
}
