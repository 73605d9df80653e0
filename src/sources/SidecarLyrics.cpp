/*
 * Looks for a lyrics file next to the music file and reads it within the size limit.
 */
#include "sources/SidecarLyrics.h"

#include "sources/RegularFile.h"
#include "store/LyricsFileText.h"

#include <QFile>
#include <QFileInfo>

namespace {
using namespace Qt::Literals::StringLiterals;

std::optional<MusicLyrics> ReadSidecar(const QString& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return std::nullopt;
  QFile file;
  // Once open, `file` owns the descriptor and closes it on each return below.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return std::nullopt;
  // The one extra byte tells a file over the limit from one exactly at it.
  const QByteArray bytes = file.read(kLargestMusicLyricsBytes + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > kLargestMusicLyricsBytes) return std::nullopt;
  return MusicLyricsOfText(MusicLyrics::Origin::Sidecar, DecodeLyricsFile(bytes), path);
}

}  // namespace

std::optional<MusicLyrics> ReadSidecarLyrics(const QString& musicPath) {
  const QFileInfo music(musicPath);
  // Only the last suffix is cut: "a.b.mp3" leads to "a.b.lrc".
  const QString stem = music.path() + u'/' + music.completeBaseName();
  if (std::optional<MusicLyrics> lyrics = ReadSidecar(stem + ".lrc"_L1)) return lyrics;
  return ReadSidecar(stem + ".txt"_L1);
}
