#include "lookup/ResultsCollection.h"

#include "core/MainState.h"
#include "core/Services.h"
#include "lookup/ResultWalk.h"
#include "lookup/WalkLog.h"
#include "web/Browser.h"

#include <QStringList>
#include <exception>

// The completed document's address is not used: LocationURL says which page is loaded.
void webgoogle_DocumentComplete(MainState& state, Services& services, const void* source, const QString&) {
  Browser& webgoogle = services.webgoogle;
  // A frame's document completing inside the page is not the results page.
  if (source != webgoogle.Application()) return;
  const QString location = webgoogle.LocationURL();
  if (location.isEmpty() || location == QLatin1String("http:///")) return;

  // A document whose links cannot be read leaves the list empty; the walk then
  // ends at once with its no-lyrics message.
  QStringList links;
  try {
    links = webgoogle.DocumentLinks();
  } catch (const std::exception& error) {
    qCDebug(lcWalk) << "the links of" << location << "could not be read:" << error.what();
  } catch (...) {
    qCDebug(lcWalk) << "the links of" << location << "could not be read: an error of unknown type";
  }
  state.resultatlista.entries = links;  // duplicates stay, and so do the engine's own links
  state.resultatlista.ListIndex = -1;
  state.ResultCursor = QStringLiteral("0");
  state.ResultsSongKey = state.parsa.Tag;
  TryNextResult(state, services);
}

void webgoogle_NavigateError(MainState& state) { EndWalkWithoutLyrics(state, kNoSearchResultsOn); }
