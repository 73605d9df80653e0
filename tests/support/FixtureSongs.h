#pragma once
// Songs of the fixture web that several end-to-end tests look up.
#include <QString>

// The lyrics of "Metallica - One" on the fixture's lyrics site, as the view shows them.
inline const QString kOneLyrics = QStringLiteral(
    "Paper lanterns on a string of wire,\nCounting backwards from a borrowed fire,\n\n"
    "One more lantern and the night is done,\nFixture verses for a test called One.");
