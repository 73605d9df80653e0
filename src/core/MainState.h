#pragma once
// The state that the main window keeps in its controls, under the controls' own
// names. The deciding code (lookup, poll, walk, extractors, store) works on this
// plain struct; the window only shows it and routes events into it.

#include <QString>
#include <QStringList>

enum class PointerShape { Default, Wait };

// The lyrics view: its text (CR LF line ends, as the files hold them) and pointer.
struct LyricsView {
  QString Text;
  PointerShape MousePointer = PointerShape::Default;
};

// The hidden status box: Text is the extraction status, Tag the current song key.
struct StatusBox {
  QString Text;
  QString Tag;
};

// The hidden result list: link addresses with the selected entry (-1 for none).
struct ResultList {
  QStringList entries;
  int ListIndex = -1;

  int ListCount() const { return int(entries.size()); }
  // The list box's own text: the selected entry, or "" when none is selected.
  QString SelectedText() const {
    return ListIndex >= 0 && ListIndex < ListCount() ? entries[ListIndex] : QString();
  }
};

struct MenuItem {
  bool Checked = false;
  bool Enabled = true;
};

struct PollTimer {
  static constexpr int Interval = 2000;  // milliseconds
  bool Enabled = false;
};

// What the MPRIS reader knows of the playing track beyond its song key; the
// online lookup uses it only while SongKey is still the current song.
struct PlayingTrackDetails {
  QString SongKey;
  QString Album;
  qint64 LengthMicroseconds = 0;  // 0 when the player does not say
};

struct MainState {
  LyricsView kjelde;
  StatusBox parsa;
  QString Label2;  // the song key last read from the player
  QString Text2;   // the site key of the result entry being tried
  ResultList resultatlista;
  QString ResultCursor;  // decimal index where the next walk starts
  QString Caption = QStringLiteral("Cantavo");

  MenuItem menuwinamp, menuwmp, menuxmplay;  // player choice
  MenuItem menumpris;                        // player choice: any MPRIS player
  MenuItem menuauto;                         // "Detect songs"
  MenuItem menuonlinemode;                   // "Online mode"
  MenuItem menulrclib;                       // "Use LRCLIB": asked before the web search
  MenuItem menuaontop;                       // "Always on top"
  MenuItem menunextres{false, false};        // "Next result", disabled when the window opens
  MenuItem menusave{false, false};           // "Save Lyrics", disabled when the window opens

  PollTimer Timer1;

  // Program-wide: the song key that was current when the last manual search began.
  QString SongBeforeSearch;

  PlayingTrackDetails PlayingTrack;

  // The song key whose results page filled resultatlista; Next result only
  // continues a walk for that song.
  QString ResultsSongKey;

  // The song key whose lyrics LRCLIB gave; Next result then sends the web
  // search for that song.
  QString LrclibSongKey;
};
