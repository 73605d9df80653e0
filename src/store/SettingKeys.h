#pragma once
// Every key of the settings store, each once: its name as the store spells it,
// the kind of text it holds, and the text that stands for it while nothing is
// stored under it. Code names a key only through this list.

#include <QLatin1StringView>

// How the program spells the two truth values it writes.
inline constexpr QLatin1StringView kTrue("True");
inline constexpr QLatin1StringView kFalse("False");

enum class SettingType {
  Truth,  // kTrue or kFalse
  Twips,  // a single-precision number as the settings spell numbers, in twips
  Word,   // one of a fixed set of words
  Text,   // free text, read as it stands
};

struct Setting {
  QLatin1StringView key;
  SettingType type;
  QLatin1StringView fallback;  // what nothing stored stands for
};

namespace Settings {
// Written once the first-run greeting has been shown; nothing stored: it is due.
inline constexpr Setting FirstRun{QLatin1StringView("FirstRun"), SettingType::Truth, {}};
// The main window's place and size, saved when the program ends.
inline constexpr Setting Top{QLatin1StringView("Top"), SettingType::Twips, QLatin1StringView("0")};
inline constexpr Setting Left{QLatin1StringView("Left"), SettingType::Twips, QLatin1StringView("0")};
inline constexpr Setting Width{QLatin1StringView("Width"), SettingType::Twips, QLatin1StringView("5000")};
inline constexpr Setting Height{QLatin1StringView("Height"), SettingType::Twips, QLatin1StringView("5000")};
// The chosen player's item caption: "Winamp", "WMP", "XMPlay" or "MPRIS"; nothing stored: none.
inline constexpr Setting Player{QLatin1StringView("Player"), SettingType::Word, {}};
inline constexpr Setting OnTop{QLatin1StringView("OnTop"), SettingType::Truth, kFalse};
inline constexpr Setting Online{QLatin1StringView("Online"), SettingType::Truth, kTrue};
// "Detect songs": the poll of the chosen player.
inline constexpr Setting Detect{QLatin1StringView("Detect"), SettingType::Truth, kTrue};
inline constexpr Setting UseLrclib{QLatin1StringView("UseLrclib"), SettingType::Truth, kTrue};
// "Synced lyrics": the view follows the song line by line when it can.
inline constexpr Setting SyncedLyrics{QLatin1StringView("SyncedLyrics"), SettingType::Truth, kTrue};
// The results page's host (and port); never written by the program.
inline constexpr Setting SearchHost{QLatin1StringView("SearchHost"), SettingType::Text,
                                    QLatin1StringView("www.google.com")};
// The LRCLIB database's base address; never written by the program.
inline constexpr Setting LrclibAddress{QLatin1StringView("LrclibAddress"), SettingType::Text,
                                       QLatin1StringView("https://lrclib.net/api")};
}  // namespace Settings
