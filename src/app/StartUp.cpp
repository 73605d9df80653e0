#include "app/StartUp.h"

#include "app/OptionsMenu.h"
#include "app/RunTimeError.h"
#include "app/SettingsRules.h"
#include "app/ShellWindow.h"
#include "core/MainState.h"
#include "core/MessageBox.h"
#include "core/Services.h"
#include "lookup/PollPlayer.h"
#include "store/LyricsStore.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <QUrl>

#if !defined(CANTAVO_PROJECT_WEB_ADDRESS) || !defined(CANTAVO_INSTALLED_README) || \
    !defined(CANTAVO_SOURCE_README)
#error "CANTAVO_PROJECT_WEB_ADDRESS, CANTAVO_INSTALLED_README and CANTAVO_SOURCE_README are set by the build"
#endif

QString ReadmeAddress(const QString& programFolder) {
  const QString installed = QDir::cleanPath(programFolder + u'/' + QStringLiteral(CANTAVO_INSTALLED_README));
  const QString source = QStringLiteral(CANTAVO_SOURCE_README);
  const bool onlySource = !QFileInfo::exists(installed) && QFileInfo::exists(source);
  return QUrl::fromLocalFile(onlySource ? source : installed).toString();
}

QString ProjectWebAddress() {
  const QString configured = QStringLiteral(CANTAVO_PROJECT_WEB_ADDRESS);
  return configured.isEmpty() ? ReadmeAddress(QCoreApplication::applicationDirPath()) : configured;
}

QString FirstRunMessage() {
  return QStringLiteral(
             "Welcome to Cantavo!\r\n"
             "\r\n"
             "Option menu: Right click anywhere in the textarea\r\n"
             "Lyrics search: Double left click anywhere in the textarea\r\n"
             "\r\n"
             "No media player is set, do so in the options menu. Your choice will be saved, and you can "
             "change it at any time\r\n"
             "If you're planing on using WMP, you need to apply a special skin which can be found on ") +
         ProjectWebAddress();
}

namespace {

// A switch is on unless it is stored as "False", in that spelling.
bool SwitchIsOn(const SettingsStore& settings, const Setting& setting) {
  return settings.GetSetting(setting.key) != kFalse;
}

void GreetFirstRun(SettingsStore& settings, ShellWindow& window) {
  if (!settings.GetSetting(Settings::FirstRun.key).isEmpty()) return;
  window.ShowInformation(QStringLiteral("Cantavo - First time run-info"), FirstRunMessage());
  settings.SaveSetting(Settings::FirstRun.key, kFalse);
}

// A file of that name is left alone: the store then finds no lyrics, which is
// no failure of the start-up.
void MakeLyricsFolder(const LyricsStore& store) {
  const QString folder = store.Folder();
  if (QFileInfo::exists(folder)) return;
  if (!QDir().mkpath(folder)) throw RunTimeError::PathFileAccess();
}

// Each value is applied as soon as it is read, so a later key that is no
// number leaves the earlier ones in place.
void RestoreGeometry(SettingsStore& settings, ShellWindow& window) {
  for (GeometryKey key : {GeometryKey::Top, GeometryKey::Left, GeometryKey::Width, GeometryKey::Height}) {
    const QString text = UsableGeometryText(key, settings.GetSetting(GeometryKeyName(key)));
    window.SetGeometry(key, TextToSingle(text));
  }
}

void RestoreOnTop(MainState& state, SettingsStore& settings, ShellWindow& window) {
  const QString text = settings.GetSetting(Settings::OnTop.key);
  if (text.isEmpty()) return;
  state.alwaysOnTopItem.checked = TextToTruth(text);
  // Any other text that reads as a truth value sets only the mark.
  if (text == kTrue) window.SetTopmost(true);
  if (text == kFalse) window.SetTopmost(false);
}

// Online mode is written back as on, in the spelling the program writes.
void RestoreOnline(MainState& state, SettingsStore& settings) {
  RestoreLookupSwitches(state, settings);
  if (state.onlineModeItem.checked) settings.SaveSetting(Settings::Online.key, kTrue);
}

void StartDetection(MainState& state, Services& services) {
  if (!SwitchIsOn(services.settings, Settings::Detect)) {
    state.pollTimer.enabled = false;
    return;
  }
  state.detectSongsItem.checked = true;
  state.pollTimer.enabled = true;
  OnPollTick(state, services);
}

}  // namespace

void RestoreLookupSwitches(MainState& state, const SettingsStore& settings) {
  state.onlineModeItem.checked = SwitchIsOn(settings, Settings::Online);
  state.useLrclibItem.checked = SwitchIsOn(settings, Settings::UseLrclib);
  state.syncedLyricsItem.checked = SwitchIsOn(settings, Settings::SyncedLyrics);
}

StartUpOutcome OnStartUp(MainState& state, Services& services, ShellWindow& window) {
  SettingsStore& settings = services.settings;
  try {
    if (window.PreviousInstance()) {
      services.messages.Show(QStringLiteral("Cantavo is already running."));
      window.CallPreviousInstanceForward();
      return StartUpOutcome::EndProgram;
    }
    GreetFirstRun(settings, window);
    MakeLyricsFolder(services.store);
    window.AddTrayIcon();
    RestoreGeometry(settings, window);
    // The menus are pop-ups only; the window has no menu bar to hide them from.
    RestorePlayerChoice(state, settings);
    RestoreOnTop(state, settings, window);
    RestoreOnline(state, settings);
    StartDetection(state, services);
  } catch (const RunTimeError& error) {
    services.messages.Show(QStringLiteral("ERROR") + error.Description() + u' ' +
                           QString::number(error.Number()) + QStringLiteral("444"));
  }
  return StartUpOutcome::ShowWindow;
}
