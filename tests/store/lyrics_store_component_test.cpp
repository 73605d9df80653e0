#include "core/MainState.h"
#include "lookup/SaveLyrics.h"
#include "store/LyricsStore.h"
#include "support/Doubles.h"
#include "support/QStringPrinter.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <functional>

namespace {
// Lets no file of this process grow beyond `bytes`, so that a write fails
// midway even for root, whom permissions do not stop.
class ScopedFileSizeLimit {
public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

class LyricsStoreTest : public ::testing::Test {
protected:
  QTemporaryDir home;
  ScopedEnv dataHome{"XDG_DATA_HOME", home.path().toUtf8()};
  QString folder = LyricsStore::DefaultLyricsFolder();
  bool folderMade = QDir().mkpath(folder);
  LyricsStore store{folder};

  QString PathOf(const QString& name) const { return folder + QLatin1Char('/') + name; }
  QByteArray BytesOf(const QString& name) const {
    QFile file(PathOf(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  void Put(const QString& name, const QByteArray& bytes) const {
    QFile file(PathOf(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QStringList Entries() const {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
  }
};

TEST_F(LyricsStoreTest, FolderIsUnderXdgDataHome) {
  EXPECT_EQ(folder, home.path() + QStringLiteral("/Cantavo/lyrics"));
}

TEST_F(LyricsStoreTest, PathRuleReplacesSlashOnly) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("Metallica - One"), QStringLiteral("Metallica - One.mll")},
      {QStringLiteral("AC/DC - Thunderstruck"), QStringLiteral("AC_DC - Thunderstruck.mll")},
      {QStringLiteral("a//b"), QStringLiteral("a__b.mll")},
      {QString(), QStringLiteral(".mll")},
      {QStringLiteral(".."), QStringLiteral("...mll")},
      {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd.mll")},
      {QStringLiteral("What? * \"Why\" <me>"), QStringLiteral("What? * \"Why\" <me>.mll")},
  };
  for (const auto& [key, name] : cases)
    EXPECT_EQ(store.LyricsFilePath(key), PathOf(name)) << key.toStdString();
  EXPECT_EQ(store.LyricsFilePath(QStringLiteral("cut") + QChar(0) + QStringLiteral("short")), QString());
}

TEST_F(LyricsStoreTest, SaveWritesTextAndOneLineEndInUtf8AndLookupFindsIt) {
  const QString key = QStringLiteral("AC/DC - Thunderstruck");
  const QString text = QStringLiteral("Thunder!\r\nÆrø “quoted” – 5 €");
  EXPECT_EQ(store.Save(key, text), std::nullopt);

  EXPECT_EQ(Entries(), QStringList{QStringLiteral("AC_DC - Thunderstruck.mll")});
  EXPECT_EQ(BytesOf(QStringLiteral("AC_DC - Thunderstruck.mll")), (text + QStringLiteral("\r\n")).toUtf8());
  const std::optional<QString> found = store.FindLyricsFile(key);
  ASSERT_TRUE(found);
  EXPECT_EQ(std::get<QString>(LyricsStore::ReadLyricsFile(*found)), text + QStringLiteral("\r\n"));
}

TEST_F(LyricsStoreTest, SavingAgainReplacesTheWholeFile) {
  const QString key = QStringLiteral("Song - Title");
  ASSERT_EQ(store.Save(key, QStringLiteral("a long first version\r\nwith two lines")), std::nullopt);
  ASSERT_EQ(store.Save(key, QString()), std::nullopt);
  EXPECT_EQ(BytesOf(QStringLiteral("Song - Title.mll")), QByteArray("\r\n"));

  // Loaded and saved again, the text gains one more line end.
  ASSERT_EQ(store.Save(key, QStringLiteral("la")), std::nullopt);
  const QString loaded = std::get<QString>(LyricsStore::ReadLyricsFile(*store.FindLyricsFile(key)));
  ASSERT_EQ(store.Save(key, loaded), std::nullopt);
  EXPECT_EQ(BytesOf(QStringLiteral("Song - Title.mll")), QByteArray("la\r\n\r\n"));
}

// "Save Lyrics" adds a line end only to a text that lacks one: lyrics loaded
// from the store and saved again stay as they were, however often.
TEST_F(LyricsStoreTest, SaveLyricsCommandAddsTheLineEndOnlyWhenTheTextLacksOne) {
  MainState state;
  state.currentSongKey = QStringLiteral("Song - Title");
  RecordingMessageBox messages;
  const std::pair<QString, QByteArray> cases[] = {
      {QStringLiteral("la"), "la\r\n"},
      {QStringLiteral("la\r\n"), "la\r\n"},
      {QStringLiteral("la\r\n\r\n"), "la\r\n\r\n"},
      {QStringLiteral("\r\n"), "\r\n"},
      {QString(), "\r\n"},
      // Only a whole CR LF counts.
      {QStringLiteral("la\n"), "la\n\r\n"},
      {QStringLiteral("la\r"), "la\r\r\n"},
  };
  for (const auto& [text, bytes] : cases) {
    state.lyricsView.text = text;
    OnSaveLyricsClicked(store, state, messages);
    EXPECT_EQ(BytesOf(QStringLiteral("Song - Title.mll")), bytes) << text.toStdString();
  }

  // A song shown from the store, saved twice; a file of an earlier version
  // with the empty line it gained reads and saves as it is.
  for (const QByteArray& bytes : {QByteArray("la\r\n"), QByteArray("la\r\n\r\n")}) {
    Put(QStringLiteral("Song - Title.mll"), bytes);
    for (int i = 0; i < 2; ++i) {
      state.lyricsView.text =
          std::get<QString>(LyricsStore::ReadLyricsFile(*store.FindLyricsFile(state.currentSongKey)));
      EXPECT_EQ(state.lyricsView.text.toUtf8(), bytes);
      OnSaveLyricsClicked(store, state, messages);
      EXPECT_EQ(BytesOf(QStringLiteral("Song - Title.mll")), bytes);
    }
  }
  EXPECT_EQ(messages.shown, QStringList(11, QStringLiteral("Saved as: Song - Title")));
}

TEST_F(LyricsStoreTest, ReadsUtf16ByItsMarkElseUtf8WhenValidElseWindows1252AndKeepsTheText) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {QByteArray("plain\r\n"), QStringLiteral("plain\r\n")},
      {QByteArray("Bj\xc3\xb8rk \xe2\x80\x9cJ\xc3\xb3ga\xe2\x80\x9d\r\n"),
       QStringLiteral("Bjørk “Jóga”\r\n")},
      {QByteArray("Bj\xf8rk \x93J\xf3ga\x94 \x80 \x85\r\n"), QStringLiteral("Bjørk “Jóga” € …\r\n")},
      // A UTF-8 sequence cut off at the end is not UTF-8.
      {QByteArray("caf\xc3"), QStringLiteral("cafÃ")},
      // The bytes windows-1252 leaves undefined come through as the C1 controls.
      {QByteArray("\x81\x8d\x8f\x90\x9d"), QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},
      {QByteArray("\xef\xbb\xbfwith mark"), QStringLiteral("with mark")},
      {QByteArray("lf only\nno final line end"), QStringLiteral("lf only\nno final line end")},
      // UTF-16 by its byte-order mark, in either byte order, beyond the BMP too.
      {QByteArray("\xff\xfeU\0T\0F\0 \0\xf8\0\x1c\x20\x3c\xd8\xb5\xdf\r\0\n\0", 22),
       QStringLiteral("UTF ø“\U0001F3B5\r\n")},
      {QByteArray("\xfe\xff\0U\0T\0F\0 \0\xf8\x20\x1c\xd8\x3c\xdf\xb5\0\r\0\n", 22),
       QStringLiteral("UTF ø“\U0001F3B5\r\n")},
      {QByteArray("\xff\xfe", 2), QString()},
  };
  for (const Case& c : cases) {
    Put(QStringLiteral("x.mll"), c.bytes);
    const LyricsFileRead read = LyricsStore::ReadLyricsFile(PathOf(QStringLiteral("x.mll")));
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_EQ(std::get<QString>(read), c.text) << c.bytes.toHex().toStdString();
  }
}

TEST_F(LyricsStoreTest, LookupMatchesExactNameFirstThenIgnoringCase) {
  Put(QStringLiteral("metallica - one.mll"), "lower\r\n");
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("metallica - one")),
            PathOf(QStringLiteral("metallica - one.mll")));
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("Metallica - ONE")),
            PathOf(QStringLiteral("metallica - one.mll")));
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("Metallica - Two")), std::nullopt);

  Put(QStringLiteral("Metallica - One.mll"), "capitals\r\n");
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("Metallica - One")),
            PathOf(QStringLiteral("Metallica - One.mll")));
  // Of two files that match but for case, the least name, whatever the folder's order.
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("METALLICA - ONE")),
            PathOf(QStringLiteral("Metallica - One.mll")));

  // Letters beyond ASCII, final sigma included, match under case folding.
  Put(QStringLiteral("Björk - Οδυσσεας.mll"), "x\r\n");
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("BJÖRK - ΟΔΥΣΣΕΑΣ")),
            PathOf(QStringLiteral("Björk - Οδυσσεας.mll")));
}

TEST_F(LyricsStoreTest, SaveUnderAnotherCaseRewritesTheStoredFile) {
  Put(QStringLiteral("metallica - one.mll"), "old\r\n");
  EXPECT_EQ(store.Save(QStringLiteral("METALLICA - One"), QStringLiteral("new")), std::nullopt);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("metallica - one.mll")});
  EXPECT_EQ(BytesOf(QStringLiteral("metallica - one.mll")), QByteArray("new\r\n"));
}

// "Beyoncé" composed (NFC, as most players send it) and decomposed (NFD, as
// files tagged on some systems give it) is one song: its file is named in the
// composed form, and either spelling finds a file stored under the other.
TEST_F(LyricsStoreTest, ComposedAndDecomposedSpellingsAreOneSong) {
  const QString composed = QStringLiteral("Beyonc\u00e9 - Halo");
  const QString decomposed = QStringLiteral("Beyonce\u0301 - Halo");
  EXPECT_EQ(store.Save(decomposed, QStringLiteral("first")), std::nullopt);
  EXPECT_EQ(Entries(), QStringList{composed + QStringLiteral(".mll")});
  EXPECT_EQ(store.FindLyricsFile(composed), PathOf(composed + QStringLiteral(".mll")));
  EXPECT_EQ(store.FindLyricsFile(decomposed), PathOf(composed + QStringLiteral(".mll")));
  EXPECT_EQ(store.Save(composed, QStringLiteral("second")), std::nullopt);
  EXPECT_EQ(Entries(), QStringList{composed + QStringLiteral(".mll")});

  // A file that an earlier version stored under the decomposed name is found
  // by both spellings, in any letter case, and rewritten in place.
  ASSERT_TRUE(QFile::remove(PathOf(composed + QStringLiteral(".mll"))));
  Put(decomposed + QStringLiteral(".mll"), "old\r\n");
  EXPECT_EQ(store.FindLyricsFile(composed), PathOf(decomposed + QStringLiteral(".mll")));
  EXPECT_EQ(store.FindLyricsFile(composed.toUpper()), PathOf(decomposed + QStringLiteral(".mll")));
  EXPECT_EQ(store.Save(composed, QStringLiteral("third")), std::nullopt);
  EXPECT_EQ(Entries(), QStringList{decomposed + QStringLiteral(".mll")});
  EXPECT_EQ(BytesOf(decomposed + QStringLiteral(".mll")), QByteArray("third\r\n"));
}

TEST_F(LyricsStoreTest, CaseInsensitiveLookupFollowsChangesToTheFolder) {
  // Each change comes right after a lookup and, as on a file system with a
  // coarse clock, leaves the folder's modification time where it was.
  const auto changeInSameTick = [&](const std::function<void()>& change) {
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &before), 0);
    change();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
  };

  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("added - by hand")), std::nullopt);
  changeInSameTick([&] { Put(QStringLiteral("Added - By Hand.mll"), "x\r\n"); });
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("added - by hand")),
            PathOf(QStringLiteral("Added - By Hand.mll")));

  changeInSameTick([&] {
    ASSERT_TRUE(
        QFile::rename(PathOf(QStringLiteral("Added - By Hand.mll")), PathOf(QStringLiteral("Renamed.mll"))));
  });
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("added - by hand")), std::nullopt);
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("RENAMED")), PathOf(QStringLiteral("Renamed.mll")));

  ASSERT_EQ(store.Save(QStringLiteral("Saved - Here"), QStringLiteral("y")), std::nullopt);
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("saved - here")), PathOf(QStringLiteral("Saved - Here.mll")));

  ASSERT_TRUE(QDir(folder).removeRecursively());
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("saved - here")), std::nullopt);
  ASSERT_TRUE(QDir().mkpath(folder));
  Put(QStringLiteral("Saved - HERE.mll"), "z\r\n");
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("saved - here")), PathOf(QStringLiteral("Saved - HERE.mll")));
}

TEST_F(LyricsStoreTest, FolderEntriesThatAreNoFilesAreNotStoredSongs) {
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Folder - Song.mll")));
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Other - Song.mll")));
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("Folder - Song")), std::nullopt);
  EXPECT_EQ(store.FindLyricsFile(QStringLiteral("other - song")), std::nullopt);
}

// Each failure leaves what was in the folder as it was, and no stray file.
TEST_F(LyricsStoreTest, FailedSavesReportTheirFailure) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString key;
    StoreFailure failure;
  };
  const QString longKey(300, QLatin1Char('x'));
  const Case cases[] = {
      {"folder missing", [&] { QDir(folder).removeRecursively(); }, QStringLiteral("Song"),
       StoreFailure::PathNotFound},
      {"folder is a file",
       [&] {
         QDir(folder).removeRecursively();
         QFile file(folder);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       },
       QStringLiteral("Song"), StoreFailure::PathNotFound},
      {"name too long", [] {}, longKey, StoreFailure::BadFileName},
      {"key with NUL", [] {}, QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
       StoreFailure::BadFileName},
      {"target is a folder", [&] { QDir(folder).mkdir(QStringLiteral("Song.mll")); }, QStringLiteral("Song"),
       StoreFailure::PathFileAccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    Put(QStringLiteral("Kept.mll"), "kept\r\n");
    c.arrange();
    const QStringList before = Entries();
    const bool folderWas = QFileInfo(folder).isDir();

    EXPECT_EQ(store.Save(c.key, QStringLiteral("new text")), c.failure);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(QFileInfo(folder).isDir(), folderWas);  // the store never makes the folder
    if (before.contains(QStringLiteral("Kept.mll"))) {
      EXPECT_EQ(BytesOf(QStringLiteral("Kept.mll")), "kept\r\n");
    }
  }
}

// What stands under a name, without following a link.
struct Entry {
  mode_t type = 0;     // S_IFREG and the like; 0 when there is nothing
  QString linkTarget;  // for a link
  bool operator==(const Entry&) const = default;
};

Entry EntryAt(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {mode_t(st.st_mode & S_IFMT), S_ISLNK(st.st_mode) ? QFile::symLinkTarget(path) : QString()};
}

void MakeSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// A device node like /dev/null. Root, whom nothing stops from replacing the
// real one, gets a node of its own, so that a save that went wrong could
// never reach the system's.
QString NullDevice(const QString& privateFolder) {
  if (geteuid() != 0) return QStringLiteral("/dev/null");
  const QString path = privateFolder + QStringLiteral("/null");
  EXPECT_EQ(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
  return path;
}

// The store creates and replaces regular files only. Any other entry under
// the song's name stays as it was, and so does whatever it points to; the
// save fails as one that cannot open its file.
TEST_F(LyricsStoreTest, SavesNeverWriteThroughANameThatIsNoRegularFile) {
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("outside.txt"));
  const QString missing = elsewhere.filePath(QStringLiteral("missing.txt"));
  const QString device = NullDevice(elsewhere.path());
  {
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("outside\n");
  }
  const auto linkTo = [](const QString& target) {
    return [target](const QString& path) { ASSERT_TRUE(QFile::link(target, path)); };
  };
  struct Case {
    const char* name;
    std::function<void(const QString&)> make;
  };
  const Case cases[] = {
      {"link to a file", linkTo(outside)},
      {"link to a device", linkTo(device)},
      {"dangling link", linkTo(missing)},
      {"link to the folder's own file", linkTo(QStringLiteral("Kept.mll"))},
      {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
      {"pipe",
       [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0); }},
      {"socket", MakeSocket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    Put(QStringLiteral("Kept.mll"), "kept\r\n");
    const QString path = PathOf(QStringLiteral("Song.mll"));
    c.make(path);
    const Entry before = EntryAt(path);
    // A writer on the pipe would block without a reader, and one is here to
    // see whether anything was written.
    const int reader =
        before.type == S_IFIFO ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;

    EXPECT_EQ(store.Save(QStringLiteral("Song"), QStringLiteral("new")), StoreFailure::PathFileAccess);
    MainState state;
    state.currentSongKey = QStringLiteral("Song");
    state.lyricsView.text = QStringLiteral("new");
    RecordingMessageBox messages;
    OnSaveLyricsClicked(store, state, messages);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Could not save Song: Path/File access error")});

    EXPECT_EQ(EntryAt(path), before);
    if (reader >= 0) {
      char byte;
      EXPECT_LE(::read(reader, &byte, 1), 0);
      ::close(reader);
    }
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Kept.mll"), QStringLiteral("Song.mll")}));
    EXPECT_EQ(BytesOf(QStringLiteral("Kept.mll")), "kept\r\n");
    QFile outsideFile(outside);
    ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(outsideFile.readAll(), "outside\n");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(EntryAt(device).type, mode_t(S_IFCHR));
  }
}

// A lyrics folder kept elsewhere and linked in is the store's folder all the same.
TEST_F(LyricsStoreTest, TheFolderMayBeALink) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
  EXPECT_EQ(store.Save(QStringLiteral("Song"), QStringLiteral("la")), std::nullopt);
  EXPECT_EQ(store.Save(QStringLiteral("Song"), QStringLiteral("again")), std::nullopt);
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Song.mll")});
  EXPECT_EQ(BytesOf(QStringLiteral("Song.mll")), "again\r\n");
  EXPECT_EQ(EntryAt(folder).type, mode_t(S_IFLNK));
}

TEST_F(LyricsStoreTest, SaveThatFailsMidwayKeepsTheOldFile) {
  Put(QStringLiteral("Song.mll"), "old lyrics\r\n");
  std::optional<StoreFailure> failure;
  {
    ScopedFileSizeLimit limit(64);
    failure = store.Save(QStringLiteral("Song"), QString(4096, QLatin1Char('n')));
  }
  EXPECT_EQ(failure, StoreFailure::DiskFull);
  EXPECT_EQ(BytesOf(QStringLiteral("Song.mll")), QByteArray("old lyrics\r\n"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Song.mll")});

  // Nothing was left open or locked: the next save goes through.
  EXPECT_EQ(store.Save(QStringLiteral("Song"), QStringLiteral("new")), std::nullopt);
  EXPECT_EQ(BytesOf(QStringLiteral("Song.mll")), QByteArray("new\r\n"));
}

// An empty key names the file ".mll": the save tests neither key nor text.
TEST_F(LyricsStoreTest, SaveTestsNeitherKeyNorText) {
  EXPECT_EQ(store.Save(QString(), QString()), std::nullopt);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral(".mll")});
  EXPECT_EQ(BytesOf(QStringLiteral(".mll")), QByteArray("\r\n"));
}

// Shows a box the way the window does, and meanwhile lets the caller look at
// the folder and change the state, as a poll or a walk could while it is up.
class ObservingMessageBox : public MessageBox {
public:
  void Show(const QString& text) override {
    shown.append(text);
    if (whileShown) whileShown();
  }
  void ShowSaveFailure(StoreFailure failure) override { Show(StoreFailureMessage(failure)); }
  QStringList shown;
  std::function<void()> whileShown;
};

TEST_F(LyricsStoreTest, SaveLyricsCommandConfirmsBeforeWritingTheTextOfTheClick) {
  MainState state;
  ObservingMessageBox messages;
  state.lyricsView.text = QStringLiteral("edited by the user");
  // No current song: nothing at all.
  OnSaveLyricsClicked(store, state, messages);
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_TRUE(Entries().isEmpty());

  Put(QStringLiteral("AC_DC - Thunderstruck.mll"), "old\r\n");
  state.currentSongKey = QStringLiteral("AC/DC - Thunderstruck");
  QByteArray fileWhileShown;
  messages.whileShown = [&] {
    fileWhileShown = BytesOf(QStringLiteral("AC_DC - Thunderstruck.mll"));
    state.lyricsView.text = QStringLiteral("another song's lyrics");
  };
  OnSaveLyricsClicked(store, state, messages);
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Saved as: AC/DC - Thunderstruck")});
  EXPECT_EQ(fileWhileShown, QByteArray("old\r\n"));
  EXPECT_EQ(BytesOf(QStringLiteral("AC_DC - Thunderstruck.mll")), QByteArray("edited by the user\r\n"));
}

TEST_F(LyricsStoreTest, SaveLyricsCommandReportsAFailureAndKeepsTheOldFile) {
  MainState state;
  state.currentSongKey = QStringLiteral("Song");
  state.lyricsView.text = QString(4096, QLatin1Char('n'));
  RecordingMessageBox messages;

  // A file that cannot even be opened is never announced as saved.
  QDir(folder).removeRecursively();
  OnSaveLyricsClicked(store, state, messages);
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Could not save Song: Path not found")});

  // One that fails while being written was announced already; the failure follows.
  ASSERT_TRUE(QDir().mkpath(folder));
  Put(QStringLiteral("Song.mll"), "old lyrics\r\n");
  messages.shown.clear();
  {
    ScopedFileSizeLimit limit(64);
    OnSaveLyricsClicked(store, state, messages);
  }
  EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("Saved as: Song"),
                                         QStringLiteral("Could not save Song: Disk full")}));
  EXPECT_EQ(BytesOf(QStringLiteral("Song.mll")), QByteArray("old lyrics\r\n"));
}
}  // namespace
