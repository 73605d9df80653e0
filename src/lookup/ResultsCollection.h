#pragma once
// The browser's reports about the results page: its links fill resultLinks
// and start the walk; a page that could not be loaded ends the search.

#include <QString>

struct MainState;
struct Services;

// A document of the browser has completed. Only the top-level page of a search
// counts: its links replace resultLinks, walkStartIndex becomes "0", the list is
// marked as the current song's, and the walk runs to its end.
void OnResultsPageComplete(MainState& state, Services& services, const void* source, const QString& address);

// The results page could not be loaded (no request sent, a network error, an
// HTTP status of 400 or more): the view reports "No search results on " and
// the song key, and the search ends as a walk without lyrics does.
void OnResultsPageFailed(MainState& state);
