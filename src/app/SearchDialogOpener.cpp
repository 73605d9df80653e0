#include "app/SearchDialogOpener.h"

#include "core/Services.h"
#include "store/SettingsStore.h"

void RunSearchDialogOpener(Services& services, SearchDialogWindow& window) {
  if (services.settings.GetSetting(QStringLiteral("OnTop")) == QStringLiteral("True"))
    window.LeaveTopmostBand();
  window.ShowSearchDialogModal();
}
