#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// The text of one value in a settings file in INI form, as QSettings writes it:
// quotes, backslash escapes, line continuations and ";" comments are read as
// QSettings reads them, but a comma is text like any other character. QSettings
// itself reads an unquoted comma as a list separator, so a hand-written
// "SearchHost=s.test, backup.test" would come back as no text at all.
// The section and the key are plain words, compared as the file holds them;
// of several entries of the key, the last one counts. nullopt when there is none.
std::optional<QString> SettingsFileValue(const QByteArray& file, QStringView section, QStringView key);
