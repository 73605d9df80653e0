#include "lookup/ResultWalk.h"

#include "core/Ascii.h"
#include "core/MainState.h"
#include "core/Services.h"
#include "extractors/PageFetcher.h"
#include "lookup/StartLookup.h"
#include "lookup/WalkLog.h"

#include <QString>
#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The index written in walkStartIndex. Only this program writes the cursor, always
// as a whole number; should it ever hold anything else, that step fails and is
// skipped like any failing step of the walk, so the index keeps its starting
// value and the walk begins at the first entry.
qint64 FirstIndex(const QString& cursor) {
  bool ok = false;
  const qint64 index = cursor.toLongLong(&ok, 10);
  return ok && index >= 0 ? index : 0;
}

// The host of an address as written in it: what follows "scheme://", up to the
// path, query or fragment, without the user name and password before an "@"
// and the port after the last ":" (outside an IPv6 literal's brackets). None
// for an entry that names no host, such as "mailto:" or plain text.
std::optional<QStringView> HostAsWritten(QStringView entry) {
  const qsizetype colon = entry.indexOf(QLatin1Char(':'));
  if (colon <= 0 || !ascii::IsAlpha(entry[0].unicode()) || !entry.sliced(colon + 1).startsWith(u"//"))
    return std::nullopt;
  for (const QChar c : entry.first(colon))
    if (!ascii::IsAlpha(c.unicode()) && !ascii::IsDigit(c.unicode()) && c != u'+' && c != u'-' && c != u'.')
      return std::nullopt;
  QStringView authority = entry.sliced(colon + 3);
  for (qsizetype i = 0; i < authority.size(); ++i) {
    const QChar c = authority[i];
    if (c == u'/' || c == u'\\' || c == u'?' || c == u'#') {
      authority.truncate(i);
      break;
    }
  }
  if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) authority = authority.sliced(at + 1);
  const qsizetype portColon = authority.lastIndexOf(u':');
  if (portColon >= 0 && portColon > authority.lastIndexOf(u']')) authority.truncate(portColon);
  return authority;
}

// The text between the first and the second "." of the entry's host: the site
// is named by the host alone, so that a dot in the path, the query or the
// user name cannot pass another server off as a known site. A host without a
// "." names no site: the empty key, never the key of the entry before, which
// would walk that host as the site before it. An entry without any "." that
// names no host keeps the key of the entry before (none).
std::optional<QString> SiteKeyOf(const QString& entry) {
  const std::optional<QStringView> host = HostAsWritten(entry);
  if (!host) {
    if (!entry.contains(QLatin1Char('.'))) return std::nullopt;
    return QString();
  }
  const qsizetype firstDot = host->indexOf(QLatin1Char('.'));
  if (firstDot < 0) return QString();
  const qsizetype secondDot = host->indexOf(QLatin1Char('.'), firstDot + 1);
  return (secondDot < 0 ? host->sliced(firstDot + 1) : host->sliced(firstDot + 1, secondDot - firstDot - 1))
      .toString();
}

bool ExtractionSucceeded(const MainState& state) { return state.extractionStatus == ExtractionStatus::Found; }

bool InSiteTable(const QString& siteKey, std::span<const SiteTableRow> siteTable) {
  return std::any_of(siteTable.begin(), siteTable.end(),
                     [&](const SiteTableRow& row) { return row.siteKey == siteKey; });
}

// The entries from `first` to the one before `last` whose pages the walk
// fetches, found as the walk finds them: an entry without a site key is tried
// under the key of the entry before it.
QList<int> Candidates(const MainState& state,
                      qint64 first,
                      qint64 last,
                      std::span<const SiteTableRow> siteTable) {
  QList<int> entries;
  QString siteKey = state.triedSiteKey;
  for (qint64 i = first; i < last; ++i) {
    if (auto key = SiteKeyOf(state.resultLinks.entries[i])) siteKey = *key;
    if (InSiteTable(siteKey, siteTable)) entries.append(int(i));
  }
  return entries;
}

// The walk is over: the pages still downloading ahead are no longer wanted.
void EndWalk(MainState& state, Services& services) {
  state.walk = {};
  services.fetcher.StopDownloadsAhead();
}

void EndWalkAtItsEnd(MainState& state, Services& services) {
  EndWalk(state, services);
  EndWalkWithoutLyrics(state, kNoLyricsFoundOn);
}

// The walk from walkStartIndex on, until it ends or reaches a page that has
// not arrived yet; it then waits with the view as it was when it began.
void Walk(MainState& state, Services& services, std::span<const SiteTableRow> siteTable) {
  const qint64 first = FirstIndex(state.walkStartIndex);
  const qint64 last = qint64(state.resultLinks.count()) - 1;
  if (first > last) return EndWalkAtItsEnd(state, services);
  for (qint64 i = first; i <= last; ++i) {
    // A cancelled walk (its deadline passed, or it was stopped by hand) ends
    // as one without lyrics; the download it cancelled has failed already.
    if (services.fetcher.Cancellation().IsCancelled()) {
      qCDebug(lcWalk) << "the walk was cancelled before entry" << i << "of" << last + 1;
      return EndWalkAtItsEnd(state, services);
    }
    state.resultLinks.selected = int(i);
    // The last entry only ends the walk; it is selected but never tried.
    if (i == last) return EndWalkAtItsEnd(state, services);
    if (auto siteKey = SiteKeyOf(state.resultLinks.selectedLink())) state.triedSiteKey = *siteKey;
    state.nextResultItem.enabled = true;
    for (const SiteTableRow& row : siteTable) {
      if (state.triedSiteKey == row.siteKey) {
        if (!services.fetcher.PageReady(state.resultLinks.selectedLink())) {
          qCDebug(lcWalk) << "entry" << i << "waits for its page";
          state.walkStartIndex = QString::number(i);
          state.walk.waiting = true;
          state.lyricsView.text = state.walk.heldText;
          return;
        }
        // An extractor reports its own failures as NotFound; anything that still
        // escapes is a failing step, skipped so that the walk goes on.
        try {
          row.extract(state, services);
          qCDebug(lcWalk) << "entry" << i << "on" << row.siteKey << "gave"
                          << ExtractionStatusWord(state.extractionStatus);
        } catch (const std::exception& error) {
          qCDebug(lcWalk) << "entry" << i << "failed with an error:" << error.what();
        } catch (...) {
          qCDebug(lcWalk) << "entry" << i << "failed with an error of unknown type";
        }
      }
      if (ExtractionSucceeded(state)) return EndWalk(state, services);
    }
  }
}

}  // namespace

void EndWalkWithoutLyrics(MainState& state, QLatin1StringView message) {
  state.nextResultItem.enabled = false;
  state.lyricsView.pointer = PointerShape::Default;
  state.lyricsView.text = message + state.currentSongKey;
  state.playerSongAtSearch.clear();
  state.caption = QStringLiteral("Cantavo");
}

void TryNextResult(MainState& state, Services& services) { TryNextResult(state, services, SiteTable()); }

void TryNextResult(MainState& state, Services& services, std::span<const SiteTableRow> siteTable) {
  state.walk = {};
  state.walk.candidates =
      Candidates(state, FirstIndex(state.walkStartIndex), state.resultLinks.count() - 1, siteTable);
  state.walk.heldText = state.lyricsView.text;
  QStringList pages;
  for (const int entry : state.walk.candidates) pages.append(state.resultLinks.entries[entry]);
  services.fetcher.DownloadAhead(pages);
  Walk(state, services, siteTable);
}

void OnWalkPageArrived(MainState& state, Services& services) {
  OnWalkPageArrived(state, services, SiteTable());
}

void OnWalkPageArrived(MainState& state, Services& services, std::span<const SiteTableRow> siteTable) {
  if (!state.walk.waiting || !services.fetcher.PageReady(state.resultLinks.selectedLink())) return;
  state.walk.waiting = false;
  Walk(state, services, siteTable);
}

bool StopWalk(MainState& state, Services& services) {
  if (!state.walk.waiting) return false;
  qCDebug(lcWalk) << "the walk waiting at entry" << state.resultLinks.selected << "was stopped";
  EndWalk(state, services);
  return true;
}

QString WalkStatusText(const MainState& state) {
  if (!state.walk.waiting) return {};
  return QStringLiteral("Trying %1, %2 of %3")
      .arg(state.triedSiteKey)
      .arg(state.walk.candidates.indexOf(state.resultLinks.selected) + 1)
      .arg(state.walk.candidates.size());
}

void OnNextResultClicked(MainState& state, Services& services) {
  StopWalk(state, services);
  // LRCLIB's lyrics are one answer, not a list: the next ones come from the web.
  if (!state.lrclibSongKey.isEmpty() && state.lrclibSongKey == state.currentSongKey) {
    SendWebSearch(state, services, state.currentSongKey);
    return;
  }
  const ResultList& list = state.resultLinks;
  if (list.selected + 1 == list.count()) return;
  // The list belongs to the song whose results page filled it. Walking it on for
  // another song (one shown from the store since, or one whose search is still
  // loading) would show and store that song's lyrics under the wrong name.
  if (state.currentSongKey != state.resultsSongKey) return;
  state.walkStartIndex = QString::number(list.selected + 1);
  state.extractionStatus = ExtractionStatus::NotFound;
  TryNextResult(state, services);
}
