#pragma once
// The result walk: the links of the last results page tried one after another
// through the site table, until an extractor reports Found or the list ends.

#include "extractors/SiteTable.h"

#include <QLatin1StringView>
#include <QString>
#include <span>

struct MainState;
struct Services;

// The view texts that report a search without lyrics; the song key follows each.
inline constexpr QLatin1StringView kNoLyricsFoundOn("No lyrics found on ");
inline constexpr QLatin1StringView kNoSearchResultsOn("No search results on ");

// Walks resultLinks from walkStartIndex on through the site table, once the
// fetcher has been asked for the pages of every entry that the walk may try.
// An entry whose page is still on its way leaves the walk waiting there
// (walk.waiting), and OnWalkPageArrived goes on with it. Once the fetcher's
// Cancellation is cancelled, the walk tries no further entry and ends as a
// walk without lyrics.
void TryNextResult(MainState& state, Services& services);
// The same walk through a given table (tests record which extractor ran).
void TryNextResult(MainState& state, Services& services, std::span<const SiteTableRow> siteTable);

// A page has arrived: a walk waiting for it goes on (through the same table).
void OnWalkPageArrived(MainState& state, Services& services);
void OnWalkPageArrived(MainState& state, Services& services, std::span<const SiteTableRow> siteTable);

// Ends a waiting walk where it stands, and its downloads; false when no walk waits.
bool StopWalk(MainState& state, Services& services);

// "Trying SITE, n of m" while a walk waits for the page of its n-th of m
// candidate entries; "" otherwise.
QString WalkStatusText(const MainState& state);

// Ends a walk, or a search, that gave no lyrics: Next result off, default
// pointer, `message` and the song key in the view, playerSongAtSearch cleared,
// caption "Cantavo".
void EndWalkWithoutLyrics(MainState& state, QLatin1StringView message);

// "Next result": resumes the walk after the selected entry, as long as the list
// still belongs to the current song; after lyrics from LRCLIB, sends the web
// search for the song instead.
void OnNextResultClicked(MainState& state, Services& services);
