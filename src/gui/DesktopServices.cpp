/*
 * Makes the program's services and bundles them for the handlers. Members are built in the order
 * the header declares them, so services comes last, when all it is given exists.
 */
#include "gui/DesktopServices.h"

#include "platform/DesktopWindowTitles.h"
#include "platform/X11WindowTitles.h"

#include <QGuiApplication>

namespace {

// The players' windows are read over Qt's own X connection where there is one.
std::unique_ptr<WindowTitles> MakeWindowTitles() {
#if QT_CONFIG(xcb)
  // Null when Qt runs on another platform plugin, such as Wayland; the desktop's own reader is
  // then used.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection())
      return std::make_unique<X11WindowTitles>(connection);
#endif
  return MakeDesktopWindowTitles();
}

}  // namespace

DesktopServices::DesktopServices()
    : store(LyricsStore::DefaultLyricsFolder()),
      fetcher(downloader),
      messages(nullptr),
      windows(MakeWindowTitles()),
      services{store, settings, browser, fetcher, messages, *windows, DesktopMprisBus(), &lrclib} {
  settings.SetWriteFailureHandler([this](const QString& filePath) {
    messages.Show(QStringLiteral("Cantavo cannot save its settings to ") + filePath +
                  QStringLiteral(".\r\nYour choices last only until Cantavo ends."));
  });
}

// Defined here because the header only forward-declares WindowTitles, which the unique_ptr must
// see whole to delete.
DesktopServices::~DesktopServices() = default;
