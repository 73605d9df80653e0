#include "lookup/StartLookup.h"

#include "core/MainState.h"
#include "core/ProperCase.h"
#include "core/Services.h"
#include "store/SettingsStore.h"
#include "store/LyricsStore.h"
#include "web/Browser.h"

#include <QDir>
#include <QUrl>

namespace {
const QString kDefaultSearchHost = QStringLiteral("www.google.com");

// The search text goes into the request as one query value, so that an "&"
// ("Simon & Garfunkel") does not end it, a "#" does not cut the rest off and a
// "+" does not turn into a space: everything but the unreserved characters is
// percent-encoded, from UTF-8.
QString EncodedQueryValue(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

LookupOutcome ShowStoredLyrics(MainState& state, const QString& path, const QString& songKey, bool fromDialog) {
  const LyricsStore::ReadResult file = LyricsStore::ReadLyricsFile(path);
  if (!file.ok) {
    state.kjelde.Text =
        QStringLiteral("Could not read ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.reason;
    return LookupOutcome::NothingDone;
  }
  state.kjelde.Text = file.text;
  state.Caption = fromDialog ? QStringLiteral("Cantavo: ") + ProperCase(songKey) : ProperCase(songKey);
  if (fromDialog) state.SongBeforeSearch = state.parsa.Tag;
  state.parsa.Tag = songKey;
  return LookupOutcome::FromStore;
}

LookupOutcome SendSearch(MainState& state, Services& services, const QString& songKey, bool fromDialog) {
  const QString address = SearchUrlPrefix(services) + EncodedQueryValue(SearchText(songKey));
  if (fromDialog) state.SongBeforeSearch = state.parsa.Tag;
  state.parsa.Text.clear();
  services.webgoogle.Navigate(address);
  state.parsa.Tag = songKey;
  state.kjelde.MousePointer = PointerShape::Wait;
  return LookupOutcome::SearchSent;
}
}  // namespace

QString SearchUrlPrefix(const Services& services) {
  QString host = services.settings.GetSetting(QStringLiteral("SearchHost"));
  if (host.isEmpty()) host = kDefaultSearchHost;
  return QStringLiteral("http://") + host + QStringLiteral("/pda?hl=en&num=20&q=allintitle:");
}

QString SearchText(const QString& songKey) {
  QString text = songKey;
  text.remove(QStringLiteral(" -"));
  return text + QStringLiteral(" lyrics");
}

LookupOutcome StartLookup(MainState& state, Services& services, const QString& songKey, bool fromDialog) {
  if (const std::optional<QString> path = services.store.FindLyricsFile(songKey))
    return ShowStoredLyrics(state, *path, songKey, fromDialog);
  if (!state.menuonlinemode.Checked) return LookupOutcome::NothingDone;
  return SendSearch(state, services, songKey, fromDialog);
}
