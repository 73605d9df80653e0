#pragma once
// What the tag reader hands back: a music file's lyrics as its tags hold them.
// The reader is a module of its own (cantavo-tags), loaded on the first music
// file read: TagLib and its many formats are a library that the window would
// otherwise load and bind at every start, for lyrics that most songs find
// elsewhere. It links Qt and TagLib only.
#include <QString>
#include <QtGlobal>
#include <vector>

struct TimedTagText {
  qint64 ms = 0;
  QString text;  // "" when over the limit
};

struct TagTexts {
  // USLT without a description, ©lyr, and the Vorbis and APE fields first;
  // then USLT with a description; then UNSYNCEDLYRICS. "" when none.
  QString unsynced;
  // Each ID3v2 SYLT frame of lyrics timed in milliseconds, in the tag's order.
  std::vector<std::vector<TimedTagText>> synced;
};

// Both fill `texts` and return true when TagLib knows the music, and pass over
// a text of more than `largestTextBytes` in UTF-8.
// The open file `fd`, which it closes, its type told by `fileName` first, as
// TagLib does for a path.
using ReadTagTextsOfFile = bool (*)(int fd,
                                    const char* fileName,
                                    qsizetype largestTextBytes,
                                    TagTexts* texts);
// Music held in memory, of the type its content shows.
using ReadTagTextsOfBytes = bool (*)(const char* data,
                                     qsizetype size,
                                     qsizetype largestTextBytes,
                                     TagTexts* texts);

inline constexpr char kTagReaderModule[] = "cantavo-tags";
inline constexpr char kReadTagTextsOfFileName[] = "cantavo_read_tag_texts_of_file";
inline constexpr char kReadTagTextsOfBytesName[] = "cantavo_read_tag_texts_of_bytes";
