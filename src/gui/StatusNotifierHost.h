#pragma once
// Whether a StatusNotifierItem host (the D-Bus notification area of most
// current desktops) is registered on the session bus. Qt shows the tray icon
// through such a host when there is one, and through an XEmbed tray otherwise.
bool StatusNotifierHostRegistered();
