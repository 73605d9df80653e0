#include "lookup/ResultsCollection.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/ResultWalk.h"
#include "lookup/WalkLog.h"
#include "web/Browser.h"

#include <QStringList>
#include <exception>

// The completed document's address is not used: LocationURL says which page is loaded.
void OnResultsPageComplete(MainState& state, Services& services, const void* source, const QString&) {
  Browser& browser = services.browser;
  // A frame's document completing inside the page is not the results page.
  if (source != browser.Application()) return;
  const QString location = browser.LocationURL();
  if (location.isEmpty() || location == QLatin1String("http:///")) return;

  // A document whose links cannot be read leaves the list empty; the walk then
  // ends at once with its no-lyrics message.
  QStringList links;
  try {
    links = browser.DocumentLinks();
  } catch (const std::exception& error) {
    qCDebug(lcWalk) << "the links of" << location << "could not be read:" << error.what();
  } catch (...) {
    qCDebug(lcWalk) << "the links of" << location << "could not be read: an error of unknown type";
  }
  state.resultLinks.entries = links;  // duplicates stay, and so do the engine's own links
  state.resultLinks.selected = -1;
  state.walkStartIndex = QStringLiteral("0");
  state.resultsSongKey = state.currentSongKey;
  TryNextResult(state, services);
}

void OnResultsPageFailed(MainState& state) { EndWalkWithoutLyrics(state, kNoSearchResultsOn); }
