#pragma once
#include "store/LyricsFolderIndex.h"
#include "store/StoreFailure.h"

#include <QString>
#include <functional>
#include <optional>
#include <variant>

// Why a lyrics file could not be read, in the system's words.
struct ReadFailure {
  QString reason;
};
// The whole text of a lyrics file, final CR LF included, or why it could not be read.
using LyricsFileRead = std::variant<QString, ReadFailure>;

// One text file per song in the lyrics folder: the view text followed by CR LF,
// written in UTF-8, read as UTF-8 when valid and as windows-1252 otherwise.
class LyricsStore {
public:
  explicit LyricsStore(QString lyricsFolder);

  // Windows: the program folder's "lyrics"; Linux: $XDG_DATA_HOME/Cantavo/lyrics.
  static QString DefaultLyricsFolder();

  const QString& Folder() const { return folder_; }

  // Folder + the key with every "/" replaced by "_" + ".mll"; "" when the key
  // would name a file outside the folder, or none at all (a NUL in it).
  QString LyricsFilePath(const QString& songKey) const;

  // The path of the song's stored file, matched exactly first and then without
  // regard to letter case; nullopt when the song is not stored.
  std::optional<QString> FindLyricsFile(const QString& songKey) const;

  static LyricsFileRead ReadLyricsFile(const QString& path);

  // Opens the song's file for writing (the stored one, in whatever letter
  // case, else the key's own path), calls `onceOpen`, then writes text + CR LF
  // and puts the new file in place of the old one. Only a regular file is
  // written (see WholeFileWriter).
  std::optional<StoreFailure> Save(const QString& songKey,
                                   const QString& text,
                                   const std::function<void()>& onceOpen = {});

private:
  QString folder_;
  mutable LyricsFolderIndex index_;
};
