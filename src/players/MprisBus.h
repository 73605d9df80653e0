#pragma once
// The media players that publish what they play on the session bus (MPRIS),
// behind a small interface so that the deciding code can be tested without a bus.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// One org.mpris.MediaPlayer2.* name on the bus and what its player says.
struct MprisPlayer {
  QString busName{};              // the well-known name, "org.mpris.MediaPlayer2.…"
  QString owner{};                // the unique name of the connection that holds it
  QString playbackStatus{};       // "Playing", "Paused" or "Stopped"
  QStringList artists{};          // xesam:artist
  QString title{};                // xesam:title
  QString album{};                // xesam:album
  qint64 lengthMicroseconds = 0;  // mpris:length; 0 when the player does not say
  QString url{};                  // xesam:url
  QString streamTitle{};          // vlc:nowplaying or cmus:stream_title: what a radio station plays now
  QString lyricsText{};           // xesam:asText: the track's lyrics, which some players publish
};

class MprisBus {
public:
  using PlayersHandler = std::function<void(const QList<MprisPlayer>& players)>;

  virtual ~MprisBus() = default;

  // A fresh read that waits for its answers: every player name on the bus
  // whose player answered in time, in no particular order; empty when there
  // is no bus.
  virtual QList<MprisPlayer> ListPlayers() = 0;

  // The players without waiting: returns at once, and the players handler
  // gets them later, on this thread through its event loop: as they are known
  // from the bus, and those asked afresh that answered in time. A read still
  // out is superseded and never reported.
  virtual void RequestPlayers() = 0;

  void SetPlayersHandler(PlayersHandler handler) { onPlayers_ = std::move(handler); }

  // The owner of the player the reader chose last. Kept with the bus because a
  // unique name means something only on the bus that gave it out.
  QString chosenOwner;

protected:
  void ReportPlayers(const QList<MprisPlayer>& players) const {
    if (onPlayers_) onPlayers_(players);
  }

private:
  PlayersHandler onPlayers_;
};
