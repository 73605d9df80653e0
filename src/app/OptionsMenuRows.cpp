/*
 * One constant table describes the menu, and OptionsMenuRows hands out a view of it without
 * copying. Rows name their items by member pointer, so marks and enabled states stay in MainState
 * and the table never changes.
 */
#include "app/OptionsMenuRows.h"

#include "core/MainState.h"

namespace {
using namespace Qt::Literals::StringLiterals;
using Kind = OptionsMenuRow::Kind;

// Separator and PlayerMenu rows leave command at its default, Help, so kind must be checked before
// command is used. "Next result" and similar rows have an item without being checkable: it serves
// their enabled state.
constexpr OptionsMenuRow kRows[] = {
    {Kind::Command, "Search lyrics"_L1, nullptr, false, MenuCommand::SearchLyrics},
    {Kind::Separator, {}},
    {Kind::Command, "Next result"_L1, &MainState::nextResultItem, false, MenuCommand::NextResult},
    {Kind::Command, "Save Lyrics"_L1, &MainState::saveLyricsItem, false, MenuCommand::SaveLyrics},
    {Kind::Separator, {}},
    {Kind::PlayerMenu, "Player"_L1},
    {Kind::Command, "Detect songs"_L1, &MainState::detectSongsItem, true, MenuCommand::DetectSongs},
    {Kind::Command, "Online mode"_L1, &MainState::onlineModeItem, true, MenuCommand::OnlineMode},
    {Kind::Command, "Use LRCLIB"_L1, &MainState::useLrclibItem, true, MenuCommand::UseLrclib},
    {Kind::Command, "Synced lyrics"_L1, &MainState::syncedLyricsItem, true, MenuCommand::SyncedLyrics},
    {Kind::Command, "Lyrics earlier (0.5 s)"_L1, &MainState::lyricsEarlierItem, false,
     MenuCommand::LyricsEarlier},
    {Kind::Command, "Lyrics later (0.5 s)"_L1, &MainState::lyricsLaterItem, false, MenuCommand::LyricsLater},
    {Kind::Command, "Always on top"_L1, &MainState::alwaysOnTopItem, true, MenuCommand::AlwaysOnTop},
    {Kind::Separator, {}},
    {Kind::Command, "Help"_L1, nullptr, false, MenuCommand::Help},
};
}  // namespace

std::span<const OptionsMenuRow> OptionsMenuRows() { return kRows; }
