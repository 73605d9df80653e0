#pragma once
// A desktop of its own for one GUI test: a private X server with a real window
// manager (openbox), a user's folders in a temporary place, the real cantavo
// program started in it, and the means to drive it as a user does (xdotool)
// and to watch it from outside (the X server's windows and properties, the
// settings file, the lyrics folder).
//
// DISPLAY is set for the test's own process while the session lives, so that
// the fake player and the tools run on the same desktop.

#include "support/ScopedEnv.h"
#include "support/Xvfb.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

class GuiSession {
public:
  using Window = std::uint32_t;
  static constexpr std::chrono::milliseconds kPatience{20'000};

  GuiSession();
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

  // The X server and the window manager run; "" when not, with the reason.
  QString Failure() const { return failure_; }
  // Starts trayer, an XEmbed notification area; true once it serves the screen.
  bool StartTray();
  // Ends trayer; true once the screen's tray selection has no owner.
  bool StopTray();

  QString SettingsFile() const;      // $XDG_CONFIG_HOME/Cantavo/Cantavo.conf
  QString RuntimeFolder() const;     // $XDG_RUNTIME_DIR
  QString TempFolder() const;        // $TMPDIR
  QString LyricsFolder() const;      // $XDG_DATA_HOME/Cantavo/lyrics
  QString SettingsFileText() const;  // "" when there is none
  void WriteSettings(const QMap<QString, QString>& values) const;
  QString Setting(const QString& key) const;
  // The start-up's greeting is taken as seen, for tests about something else.
  void SkipFirstRun() const { WriteSettings({{QStringLiteral("FirstRun"), QStringLiteral("False")}}); }
  // An environment variable for the programs started from now on.
  void SetProgramEnv(const QString& name, const QString& value) { extraEnv_.insert(name, value); }
  // An environment variable the programs started from now on do not have.
  void UnsetProgramEnv(const QString& name) { unsetEnv_.append(name); }
  // The largest file the programs started from now on may write, as a full
  // disk would stop them: a write beyond it fails instead of ending the program.
  void SetProgramFileSizeLimit(std::optional<qint64> bytes) { fileSizeLimit_ = bytes; }

  // The program: started, then watched through its process.
  class Program {
  public:
    ~Program();
    qint64 Pid() const { return process_.processId(); }
    // Waits for the end; the exit code, or nullopt when it did not end in time or crashed.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit = kPatience);
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    void Kill();
    void Terminate();     // SIGTERM, as the session's end sends it
    QByteArray Output();  // standard output and error so far

  private:
    friend class GuiSession;
    QProcess process_;
  };
  std::unique_ptr<Program> Start(const QStringList& args = {});

  // The program's managed top-level windows of a kind (the main window is the
  // "normal" one, message boxes are "dialog"s): waits until one exists whose
  // title satisfies `title` (any, when not given). 0 when none came in time.
  Window WaitForMainWindow(const Program& program, std::chrono::milliseconds limit = kPatience);
  Window WaitForDialog(const Program& program,
                       const QString& title,
                       std::chrono::milliseconds limit = kPatience);
  // Whether such a dialog is there right now.
  bool HasDialog(const Program& program, const QString& title);

  // The icon the program has docked in the tray; 0 when there is none.
  Window TrayIcon(const Program& program);
  // The window's WM_STATE: 1 normal, 3 iconic (in the task bar), 0 withdrawn
  // (hidden) or never managed.
  int WmState(Window window);
  Window ActiveWindow();
  // The window itself, without the frame, in root coordinates.
  QRect Geometry(Window window);

  QString Title(Window window);
  bool WaitForTitle(Window window, const QString& title, std::chrono::milliseconds limit = kPatience);
  QStringList NetWmState(Window window);  // atom names, e.g. "_NET_WM_STATE_ABOVE"
  bool IsViewable(Window window);
  bool Exists(Window window);
  // The window manager's frame around the window, in root coordinates.
  QRect FrameGeometry(Window window);
  // The colour of a pixel of the window as the X server holds it, as 0xRRGGBB;
  // nullopt when it cannot be read. A window mapped anew holds black until
  // its program paints it.
  std::optional<std::uint32_t> PixelAt(Window window, int x, int y);
  // The window's property as 32-bit items (CARDINAL, ATOM and the like).
  std::vector<std::uint32_t> Items(Window window, const char* property);

  // Asks the window manager to close the window, as its close box does.
  void Close(Window window);
  // Runs xdotool on the session's display; true when it succeeded.
  bool Xdotool(const QStringList& args);
  // Right-clicks at (x, y) of the window, then presses `keys` in the menu that opens.
  bool ChooseFromMenu(Window window, const QStringList& keys, int x = 60, int y = 60);
  // Whether a pop-up menu of the program that owns `owner` is shown.
  bool PopupMenuShown(Window owner) { return !PopupMenu(owner).isEmpty(); }
  // Where that menu is shown; empty when it is not.
  QRect PopupMenu(Window owner);
  // Every pop-up menu of the owner's program that is shown, in stacking order (a submenu after its menu).
  QList<QRect> PopupMenus(Window owner);
  // Presses keys in the window that has the input focus.
  bool Keys(const QStringList& keys);
  // The whole screen as a PNG.
  bool Screenshot(const QString& file);

  // Polls `done` until it holds or `limit` has passed.
  static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

private:
  std::vector<Window> ClientWindows();
  std::optional<std::uint32_t> Cardinal(Window window, const char* property);
  QByteArray Property(Window window,
                      const char* property,
                      std::uint32_t type,
                      std::uint8_t* format = nullptr);
  std::uint32_t Atom(const char* name);
  QString AtomName(std::uint32_t atom);
  QString WindowType(Window window);
  Window WaitForWindow(const Program& program,
                       const QString& type,
                       const std::function<bool(const QString&)>& title,
                       std::chrono::milliseconds limit);
  QProcessEnvironment ProgramEnvironment() const;

  QTemporaryDir root_;  // the user's folders
  Xvfb xvfb_;
  std::unique_ptr<ScopedEnv> display_;
  QProcess windowManager_;
  QProcess tray_;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t rootWindow_ = 0;
  QMap<QString, QString> extraEnv_;
  QStringList unsetEnv_;
  std::optional<qint64> fileSizeLimit_;
  QString failure_;
};
