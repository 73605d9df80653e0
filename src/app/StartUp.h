#pragma once
// The main window's start-up sequence.

#include <QString>

struct MainState;
struct Services;
class SettingsStore;
class ShellWindow;

// Where the first-run and help texts send users for more: the address a
// packager set (the CMake cache variable CANTAVO_PROJECT_WEB_ADDRESS), else
// the README of the running program.
QString ProjectWebAddress();

// The README of a program in `programFolder`, as a file address: the one
// installed beside the program's prefix, else the source tree's when only that
// one is there (a program run from its build folder).
QString ReadmeAddress(const QString& programFolder);

QString FirstRunMessage();

enum class StartUpOutcome {
  ShowWindow,  // the window is to be shown, whether or not a step failed
  EndProgram,  // another copy runs: end at once, showing and writing nothing
};

// The lookup's switches as stored, for start-up and the companion tool alike:
// "Online mode" and "Use LRCLIB" are on unless their keys read "False".
void RestoreLookupSwitches(MainState& state, const SettingsStore& settings);

// OnStartUp: single instance, first-run greeting, lyrics folder, tray icon,
// geometry, player, always on top, online mode and song detection, in this
// order. The first failing step is reported as "ERROR" + description + " " +
// number + "444" and the steps after it are skipped.
StartUpOutcome OnStartUp(MainState& state, Services& services, ShellWindow& window);
