// cantavo-cli extract SITEKEY [FILE] [--key "artist - title"]: runs that
// site's extractor on a saved page instead of a download, and prints the view
// text it leaves, whether it succeeded or not.
#include "cli/CliCommand.h"
#include "cli/CliLog.h"
#include "cli/StandInServices.h"
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "extractors/SiteTable.h"
#include "html/HtmlDocument.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <utility>

namespace {

// The page read from the input stands in for every download.
class InputPage : public PageFetcher {
public:
  explicit InputPage(QString page) : page_(std::move(page)) {}
  bool FetchResultPage(MainState& state) override {
    state.lyricsView.text = page_;
    return true;
  }

private:
  QString page_;
};

const SiteTableRow* FindSite(const QString& siteKey) {
  for (const SiteTableRow& row : SiteTable())
    if (siteKey == row.siteKey) return &row;
  return nullptr;
}

QString SiteKeys() {
  QStringList keys;
  for (const SiteTableRow& row : SiteTable()) keys.append(row.siteKey);
  return keys.join(QStringLiteral(", "));
}

int RunExtract(const QStringList& args) {
  QStringList positional;
  QString songKey;
  bool usable = true;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] != QLatin1StringView("--key"))
      positional.append(args[i]);
    else if (i + 1 < args.size())
      songKey = args[++i];
    else
      usable = false;
  }
  if (!usable || positional.isEmpty() || positional.size() > 2) {
    CliErr() << "usage: cantavo-cli extract SITEKEY [FILE] [--key \"artist - title\"]" << Qt::endl;
    return kExitUsage;
  }
  const SiteTableRow* site = FindSite(positional[0]);
  if (!site) {
    CliErr() << "cantavo-cli extract: unknown site key \"" << positional[0] << "\"; the site keys are "
             << SiteKeys() << Qt::endl;
    return kExitUsage;
  }
  QByteArray bytes;
  if (!ReadCliInput(positional.value(1), bytes)) return kExitUsage;

  // The extractor stores what it finds; that goes to a folder thrown away
  // afterwards, never into the user's lyrics.
  QTemporaryDir scratch;
  if (!scratch.isValid() || !QDir(scratch.path()).mkdir(QStringLiteral("lyrics"))) {
    CliErr() << "cantavo-cli extract: no temporary folder for the lyrics store" << Qt::endl;
    return kExitUsage;
  }
  LyricsStore store(scratch.filePath(QStringLiteral("lyrics")));
  SettingsStore settings(scratch.filePath(QStringLiteral("Cantavo.conf")));
  NoBrowser browser;
  InputPage page(HtmlDocument::DecodePage(bytes));
  CollectingMessageBox messages;
  NoPlayerWindows windows;
  NoMprisPlayers mpris;
  Services services{store, settings, browser, page, messages, windows, mpris};

  MainState state;
  state.currentSongKey = songKey;
  site->extract(state, services);
  // The scratch store is no store of the user's: that its save failed is no news.
  for (const CollectingMessageBox::Message& message : messages.shown) {
    if (message.saveFailure)
      qCDebug(lcCli) << "extract: the scratch store's save failed:"
                     << StoreFailureMessage(*message.saveFailure);
    else
      CliErr() << message.text << Qt::endl;
  }

  WriteCliText(state.lyricsView.text);
  return state.extractionStatus == ExtractionStatus::Found ? kExitOk : kExitNegative;
}

const CliCommandRegistration registration({
    "extract",
    "SITEKEY [FILE] [--key \"artist - title\"]",
    "run that site's extractor on a page (FILE or standard input) and print the lyrics view it leaves; "
    "exit 1 when it reports \"False\"",
    RunExtract,
});

}  // namespace
