#pragma once
#include <QMultiHash>
#include <QString>

// The lyrics files of one folder, found by name without regard to letter case,
// so that a song key typed in other letters finds its file without a directory
// scan on every lookup. The folder is listed again only when it has changed.
class LyricsFolderIndex {
public:
  // What is cheaply known about the folder without reading it; any change of
  // its entries changes the modification time, and often the size.
  struct FolderStamp {
    bool exists = false;
    qint64 modifiedNs = 0;  // since the epoch
    qint64 size = 0;
    quint64 identity = 0;  // inode, where there is one: a folder put in place of another
    bool operator==(const FolderStamp&) const = default;
  };

  explicit LyricsFolderIndex(QString folder);

  // The name of a file in the folder that equals `fileName` but for letter
  // case and the composition of accents, "" when there is none; of several
  // such files, the least name.
  QString FindIgnoringCase(const QString& fileName);

  FolderStamp ReadStamp() const;
  // The store wrote `fileName` into the folder, which stood at `before` just
  // before the write; keeps the index current without reading the folder again.
  void NoteWritten(const QString& fileName, const FolderStamp& before);

private:
  void Rebuild();
  QString Lookup(const QString& fileName) const;
  bool IsFileInFolder(const QString& name) const;

  QString folder_;
  bool built_ = false;
  // Whether the folder's time stamp was old enough at the reading that a later
  // change cannot have kept it: file times are coarse, so a file added in the
  // same tick as the reading leaves the stamp as it was.
  bool settled_ = false;
  FolderStamp stamp_;
  QMultiHash<size_t, QString> namesByFoldedHash_;
};
