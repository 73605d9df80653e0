#pragma once
// The state of the main window. The deciding code (lookup, poll, walk,
// extractors, store) works on this plain struct; the window only shows it and
// routes events into it.

#include "core/ExtractionStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class PointerShape { Default, Wait };

// The lyrics view: its text (CR LF line ends, as the files hold them) and pointer.
struct LyricsView {
  QString text;
  PointerShape pointer = PointerShape::Default;
};

// The result links of the current results page, with the one being tried (-1 for none).
struct ResultList {
  QStringList entries;
  int selected = -1;

  int count() const { return int(entries.size()); }
  // The link being tried, or "" when none is.
  QString selectedLink() const { return selected >= 0 && selected < count() ? entries[selected] : QString(); }
};

struct MenuItem {
  bool checked = false;
  bool enabled = true;
};

struct PollTimer {
  static constexpr int kIntervalMs = 2000;
  bool enabled = false;
};

// What the MPRIS reader knows of the playing track beyond its song key; the
// online lookup uses it only while songKey is still the current song.
struct PlayingTrackDetails {
  QString songKey;
  QString album;
  qint64 lengthMicroseconds = 0;  // 0 when the player does not say
  // The key's two halves as the player named them: an artist or a title may
  // hold " - " itself.
  QString artist{};
  QString title{};
  QString url{};         // xesam:url: where the music is
  QString lyricsText{};  // xesam:asText: the lyrics the player publishes with the track
};

// A result walk that has reached an entry whose page is still on its way: it
// goes on from that entry once the page has arrived.
struct WalkProgress {
  bool waiting = false;
  QList<int> candidates;  // the entries whose pages the walk fetches, in order
  QString heldText;       // the view text when the walk began, shown while it waits
};

struct MainState {
  LyricsView lyricsView;
  ExtractionStatus extractionStatus = ExtractionStatus::Pending;
  QString currentSongKey;
  QString lastPlayerSong;  // the song key last read from the player
  QString triedSiteKey;    // the site key of the result link being tried
  ResultList resultLinks;
  QString walkStartIndex;  // decimal index where the next walk starts
  QString caption = QStringLiteral("Cantavo");

  MenuItem winampItem, wmpItem, xmplayItem;  // player choice
  MenuItem mprisItem;                        // player choice: any MPRIS player
  MenuItem detectSongsItem;                  // "Detect songs"
  MenuItem onlineModeItem;                   // "Online mode"
  MenuItem useLrclibItem;                    // "Use LRCLIB": asked before the web search
  MenuItem syncedLyricsItem;                 // "Synced lyrics": the view follows the song
  MenuItem lyricsEarlierItem{false, false};  // "Lyrics earlier (0.5 s)", only in the synced view
  MenuItem lyricsLaterItem{false, false};    // "Lyrics later (0.5 s)", only in the synced view
  MenuItem alwaysOnTopItem;                  // "Always on top"
  MenuItem nextResultItem{false, false};     // "Next result", disabled when the window opens
  MenuItem saveLyricsItem{false, false};     // "Save Lyrics", disabled when the window opens

  PollTimer pollTimer;

  // The player's song when the last manual search began: while the player
  // keeps playing it, the poll leaves the searched song on screen.
  QString playerSongAtSearch;

  PlayingTrackDetails playingTrack;

  // The song key whose results page filled resultLinks; Next result only
  // continues a walk for that song.
  QString resultsSongKey;

  // The song key whose lyrics LRCLIB gave; Next result then sends the web
  // search for that song.
  QString lrclibSongKey;

  WalkProgress walk;
};
