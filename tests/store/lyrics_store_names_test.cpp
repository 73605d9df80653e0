/*
 * Checks which lyrics file names count as staying in their folder under two rule sets, and the
 * exact text a store failure turns into. A table row becomes a test of its own that hands one name
 * to NamesFileInFolder twice, once per rule set, so the Windows rules are exercised on a Linux
 * machine too and the other way round.
 */
#include "store/LyricsFileName.h"
#include "store/StoreFailure.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {
struct NameCase {
  // Read up to its first NUL, since fromUtf16 gets no length. A name with a NUL inside therefore
  // cannot be a row and has its own test below.
  const char16_t* fileName;
  bool posix;    // stays in the folder under the Linux rules
  bool windows;  // stays in the folder under the Windows rules
};

class FileNameRulesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameRulesTest, RefusesNamesThatLeaveTheFolder) {
  const QString name = QString::fromUtf16(GetParam().fileName);
  EXPECT_EQ(NamesFileInFolder(name, FileNameRules::Posix), GetParam().posix) << name.toStdString();
  EXPECT_EQ(NamesFileInFolder(name, FileNameRules::Windows), GetParam().windows) << name.toStdString();
}

// Rows with a single difference mark the edges of the Windows rules: "Lpt1 .mll" is refused
// despite its case and the blank before the extension, while "COM10.mll" and "Con - Air.mll" pass
// because a device name is just the start of theirs.
INSTANTIATE_TEST_SUITE_P(Table,
                         FileNameRulesTest,
                         ::testing::Values(NameCase{u"Metallica - One.mll", true, true},
                                           NameCase{u".mll", true, true},
                                           NameCase{u"...mll", true, true},  // the key ".."
                                           NameCase{u".._.._etc_passwd.mll", true, true},
                                           NameCase{u"AC\\DC - Thunderstruck.mll", true, false},
                                           NameCase{u"..\\..\\boot.ini.mll", true, false},
                                           NameCase{u"C:autoexec.mll", true, false},
                                           NameCase{u"song:stream.mll", true, false},
                                           NameCase{u"con.mll", true, false},
                                           NameCase{u"Lpt1 .mll", true, false},
                                           NameCase{u"Con - Air.mll", true, true},
                                           NameCase{u"COM10.mll", true, true},
                                           NameCase{u". .", true, false},
                                           NameCase{u"a/b.mll", false, false},
                                           NameCase{u"..", false, false},
                                           NameCase{u"", false, false}));

// The QString keeps its full 14 characters, but a system call taking a C string would stop after
// "short" and open another file.
TEST(FileNameRules, NulCutsTheNameShortOnEveryPlatform) {
  const QString name = QStringLiteral("short") + QChar(0) + QStringLiteral(".txt.mll");
  EXPECT_FALSE(NamesFileInFolder(name, FileNameRules::Posix));
  EXPECT_FALSE(NamesFileInFolder(name, FileNameRules::Windows));
}

TEST(StoreFailure, MessagesAreDescriptionNumberAndWw) {
  EXPECT_EQ(StoreFailureMessage(StoreFailure::PathNotFound), QStringLiteral("Path not found76ww"));
  EXPECT_EQ(StoreFailureMessage(StoreFailure::PermissionDenied), QStringLiteral("Permission denied70ww"));
  EXPECT_EQ(StoreFailureMessage(StoreFailure::DiskFull), QStringLiteral("Disk full61ww"));
  EXPECT_EQ(StoreFailureMessage(StoreFailure::PathFileAccess), QStringLiteral("Path/File access error75ww"));
  EXPECT_EQ(StoreFailureMessage(StoreFailure::BadFileName), QStringLiteral("Bad file name or number52ww"));
}
}  // namespace
