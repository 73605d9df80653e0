/*
 * Opening keeps the poll timer's state in the form and stops the timer; a successful search or a
 * cancel restores it and sets closing, which tells the closing handler that the restoring is done.
 */
#include "app/SearchDialogHandlers.h"

#include "core/MainState.h"
#include "lookup/StartLookup.h"

void OnSearchDialogOpened(SearchForm& form,
                          MainState& state,
                          FormPlacement& dialog,
                          const FormPlacement& mainWindow) {
  // Must come before the timer is switched off, or false would be saved and the poll would stay
  // off afterwards.
  form.pollWasEnabled = state.pollTimer.enabled;
  state.pollTimer.enabled = false;
  CentreForm(dialog, mainWindow);
  form.searchText = state.currentSongKey;
}

void OnSearchTextFocused(SearchForm& form) {
  form.selectionStart = 0;
  form.selectionLength = int(form.searchText.size());
}

void OnSearchClicked(SearchForm& form, MainState& state, Services& services) {
  if (form.searchText.isEmpty()) return;
  if (StartLookup(state, services, form.searchText, true) == LookupOutcome::NothingDone) return;
  state.pollTimer.enabled = form.pollWasEnabled;
  form.closing = true;
}

void OnCancelClicked(SearchForm& form, MainState& state) {
  state.pollTimer.enabled = form.pollWasEnabled;
  form.closing = true;
}

void OnSearchDialogClosing(SearchForm& form, MainState& state) {
  if (form.closing) return;
  OnCancelClicked(form, state);
}
