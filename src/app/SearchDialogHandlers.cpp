#include "app/SearchDialogHandlers.h"

#include "core/MainState.h"
#include "lookup/StartLookup.h"

namespace sok {

void Form_Load(Form& form, MainState& state, FormPlacement& dialog, const FormPlacement& mainWindow) {
  form.SavedTimerEnabled = state.Timer1.Enabled;
  state.Timer1.Enabled = false;
  CentreForm(dialog, mainWindow);
  form.txtSearch = state.parsa.Tag;
}

void txtSearch_GotFocus(Form& form) {
  form.SelStart = 0;
  form.SelLength = int(form.txtSearch.size());
}

void cmdSearch_Click(Form& form, MainState& state, Services& services) {
  if (form.txtSearch.isEmpty()) return;
  if (StartLookup(state, services, form.txtSearch, true) == LookupOutcome::NothingDone) return;
  state.Timer1.Enabled = form.SavedTimerEnabled;
  form.Unloaded = true;
}

void cmdCancle_Click(Form& form, MainState& state) {
  state.Timer1.Enabled = form.SavedTimerEnabled;
  form.Unloaded = true;
}

void Form_QueryUnload(Form& form, MainState& state) {
  if (form.Unloaded) return;
  cmdCancle_Click(form, state);
}

}  // namespace sok
