#pragma once
// The search dialog's handlers, on the dialog's own state and the main
// window's. The dialog widget routes its events here and then shows the form.

#include "app/CentreForm.h"

#include <QString>

struct MainState;
struct Services;

// What the dialog's controls hold, and its one variable.
struct SearchForm {
  QString searchText;      // the text box's text, with the user's edits
  int selectionStart = 0;  // the text box's selection
  int selectionLength = 0;
  bool pollWasEnabled = false;  // pollTimer's state when the dialog was loaded
  bool closing = false;         // the dialog is to close now
};

// Every opening: saves pollTimer's state and stops the poll while the dialog is
// open, centres the dialog over the main window and proposes the current song.
void OnSearchDialogOpened(SearchForm& form,
                          MainState& state,
                          FormPlacement& dialog,
                          const FormPlacement& mainWindow);

// Selects the whole text, so that typing replaces the proposed key.
void OnSearchTextFocused(SearchForm& form);

// Looks the typed key up; the dialog closes once the lyrics are shown or the
// search is sent, and stays open (poll still stopped) when nothing was done.
void OnSearchClicked(SearchForm& form, MainState& state, Services& services);

// Puts the poll back as it was and closes the dialog.
void OnCancelClicked(SearchForm& form, MainState& state);

// Every closing passes here. Closed by the window frame, without either
// button, it is a Cancel: the poll is put back and nothing is searched.
void OnSearchDialogClosing(SearchForm& form, MainState& state);
