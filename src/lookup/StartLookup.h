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

// Shows the stored lyrics of the song, or sends its web search in online mode:
// SearchUrlPrefix followed by the search text, percent-encoded as one query
// value. A stored file that cannot be read is reported in the view instead
// (NothingDone, caption and parsa as they were).
LookupOutcome StartLookup(MainState& state, Services& services, const QString& songKey, bool fromDialog);
