// LRCLIB's answers, whatever the server sends: reading them, matching them
// and turning a track into the view's text never fail, and the text holds
// only CR LF line ends.
#include "FuzzInput.h"
#include "sources/LrclibTrack.h"

#include <cstdlib>

namespace {
void CheckTrack(const LrclibTrack& track) {
  const QString text = LrclibViewText(track);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) std::abort();
    if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray json = FuzzBytes(data, size);
  if (const std::optional<LrclibTrack> track = ParseLrclibTrack(json)) CheckTrack(*track);
  if (const std::optional<QList<LrclibTrack>> tracks = ParseLrclibTrackList(json)) {
    for (const LrclibTrack& track : *tracks) CheckTrack(track);
    if (const auto match =
            FirstMatchingTrack(*tracks, {QStringLiteral("Marrow Bay"), QStringLiteral("Tidal Clock")}))
      CheckTrack(*match);
    FirstTrackNamedBy(*tracks, QStringLiteral("Marrow Bay Tidal Clock"));
  }
  return 0;
}
