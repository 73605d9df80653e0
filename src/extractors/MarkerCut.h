#pragma once
// The cut that every cutting extractor makes: between a start marker, moved on
// by a fixed offset, and the first end marker after that point.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The 1-based position of the first occurrence of `marker` in `text` at or
// after position `from` (from >= 1), or 0 when there is none, also when `from`
// lies beyond the end. Letter case is ignored for the ASCII letters only: the
// markers are plain ASCII, and folding other letters as well would let a
// page's non-ASCII text (the Kelvin sign, a long s) pass for a marker.
qsizetype FindMarker(QStringView text, QLatin1StringView marker, qsizetype from = 1);

struct CutRule {
  QLatin1StringView start;
  qsizetype offset = 0;  // added to the start marker's position to give the cut start
  QLatin1StringView end;
};

// Replaces `text` by the characters from the cut start up to the first end
// marker at or after it; false, with `text` unchanged, when there is none.
// A missing start marker counts as position 0, so the cut then starts at
// position `offset`; an end marker right at the cut start gives the empty cut.
bool CutBetweenMarkers(QString& text, const CutRule& rule);
