#pragma once
#include <QString>

struct MainState;
struct Services;

enum class LookupOutcome { FromStore, SearchSent, NothingDone };

// "http://" + host + "/pda?hl=en&num=20&q=allintitle:", the host from the
// setting "SearchHost", else the built-in default host.
QString SearchUrlPrefix(const Services& services);

// The key without any " -", with " lyrics" appended.
QString SearchText(const QString& songKey);

// Shows the stored lyrics of the song, or sends its web search in online mode.
LookupOutcome StartLookup(MainState& state, Services& services, const QString& songKey, bool fromDialog);
