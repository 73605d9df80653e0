/*
 * Goes by the stored setting, not the menu's check mark, and acts before the modal call blocks.
 */
#include "app/SearchDialogOpener.h"

#include "core/Services.h"
#include "store/SettingKeys.h"
#include "store/SettingsStore.h"

void RunSearchDialogOpener(Services& services, SearchDialogWindow& window) {
  if (services.settings.GetSetting(Settings::OnTop.key) == kTrue) window.LeaveTopmostBand();
  window.ShowSearchDialogModal();
}
