/*
 * Gives a GUI test a desktop of its own: a virtual X server, a window manager, an optional tray,
 * and temporary folders for settings, data and runtime files. The constructor brings these up in
 * order, and Start then runs the program in an environment that points at them. Tests watch the
 * program from outside, through X properties read over one xcb connection, and drive it with
 * xdotool or window manager messages. X changes arrive with a delay, so most checks are polled
 * through WaitUntil.
 */
#include "support/GuiSession.h"

#include "store/SettingsStore.h"

#include <sys/resource.h>
#include <xcb/xcb.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {
using namespace Qt::Literals::StringLiterals;

constexpr std::chrono::milliseconds kPollStep{10};

// Owns a reply that xcb allocated with malloc, which the caller has to free. The pointer is null
// when the request failed, for instance because the window is gone, so test it before use. Do not
// copy one: both copies would free the same reply.
template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};
}  // namespace

// Each step needs the one before it, so the first that fails leaves its reason in failure_ and
// skips the rest.
GuiSession::GuiSession() {
  if (!root_.isValid()) {
    failure_ = u"no temporary folder"_s;
    return;
  }
  for (const char* folder : {"config", "data", "runtime", "tmp"}) QDir().mkpath(root_.path() + u'/' + folder);
  // The XDG rules want the runtime folder open to its owner alone, and Qt complains about one with
  // wider permissions.
  QFile::setPermissions(root_.path() + u"/runtime"_s,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (xvfb_.Display().empty()) {
    failure_ = u"Xvfb did not start"_s;
    return;
  }
  // Sets DISPLAY for the test process too, so that helpers such as FakePlayer open their windows
  // on this server.
  display_ = std::make_unique<ScopedEnv>("DISPLAY", QByteArray::fromStdString(xvfb_.Display()));
  connection_ = xcb_connect(xvfb_.Display().c_str(), nullptr);
  // xcb_connect returns an object even on failure, never null; it still has to be disconnected,
  // which the destructor does.
  if (xcb_connection_has_error(connection_)) {
    failure_ = u"no connection to Xvfb"_s;
    return;
  }
  rootWindow_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

  QProcessEnvironment wmEnvironment = QProcessEnvironment::systemEnvironment();
  wmEnvironment.insert(u"DISPLAY"_s, QString::fromStdString(xvfb_.Display()));
  // An empty configuration folder keeps the user's own openbox settings, which could move or
  // decorate windows differently, out of the test.
  wmEnvironment.insert(u"XDG_CONFIG_HOME"_s, root_.path() + u"/config"_s);
  windowManager_.setProcessEnvironment(wmEnvironment);
  windowManager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  windowManager_.setStandardOutputFile(QProcess::nullDevice());
  windowManager_.start(u"openbox"_s, {u"--sm-disable"_s});
  // The window manager is ready once it names its check window on the root.
  const bool managed =
      WaitUntil([&] { return Cardinal(rootWindow_, "_NET_SUPPORTING_WM_CHECK").has_value(); });
  if (!managed) failure_ = u"openbox did not start"_s;
}

GuiSession::~GuiSession() {
  for (QProcess* helper : {&tray_, &windowManager_}) {
    if (helper->state() == QProcess::NotRunning) continue;
    helper->terminate();
    if (!helper->waitForFinished(5000)) helper->kill();
    // Collects a helper that had to be killed; for one that has already ended it returns at once.
    helper->waitForFinished(5000);
  }
  if (connection_) xcb_disconnect(connection_);
}

bool GuiSession::StartTray() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_s, QString::fromStdString(xvfb_.Display()));
  tray_.setProcessEnvironment(environment);
  tray_.setStandardOutputFile(QProcess::nullDevice());
  tray_.setStandardErrorFile(QProcess::nullDevice());
  tray_.start(u"trayer"_s, {u"--edge"_s, u"bottom"_s, u"--align"_s, u"right"_s, u"--widthtype"_s,
                            u"request"_s, u"--height"_s, u"24"_s});
  // The tray serves the screen once it owns the screen's tray selection.
  const std::uint32_t selection = Atom("_NET_SYSTEM_TRAY_S0");
  return WaitUntil([&] {
    Freed<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr)};
    return owner && owner->owner != XCB_NONE;
  });
}

// The X server drops a selection when its owner disconnects, so an ownerless selection shows that
// the tray has left the screen, not just that it was told to end.
bool GuiSession::StopTray() {
  tray_.terminate();
  tray_.waitForFinished(int(kPatience.count()));
  const std::uint32_t selection = Atom("_NET_SYSTEM_TRAY_S0");
  return WaitUntil([&] {
    Freed<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr)};
    return owner && owner->owner == XCB_NONE;
  });
}

// This path follows from the XDG_CONFIG_HOME that ProgramEnvironment sets, as LyricsFolder follows
// from XDG_DATA_HOME; change them together, or the tests look where the program does not write.
QString GuiSession::SettingsFile() const { return root_.path() + u"/config/Cantavo/Cantavo.conf"_s; }

QString GuiSession::RuntimeFolder() const { return root_.path() + u"/runtime"_s; }

QString GuiSession::TempFolder() const { return root_.path() + u"/tmp"_s; }

QString GuiSession::LyricsFolder() const { return root_.path() + u"/data/Cantavo/lyrics"_s; }

// A missing file and an empty one both give an empty string.
QString GuiSession::SettingsFileText() const {
  QFile file(SettingsFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void GuiSession::WriteSettings(const QMap<QString, QString>& values) const {
  SettingsStore store(SettingsFile());
  for (auto it = values.begin(); it != values.end(); ++it) store.SaveSetting(it.key(), it.value());
}

QString GuiSession::Setting(const QString& key) const {
  return SettingsStore(SettingsFile()).GetSetting(key);
}

QProcessEnvironment GuiSession::ProgramEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The test runner renders every Qt program off-screen; this one is to be seen.
  environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  environment.insert(u"DISPLAY"_s, QString::fromStdString(xvfb_.Display()));
  environment.insert(u"XDG_CONFIG_HOME"_s, root_.path() + u"/config"_s);
  environment.insert(u"XDG_DATA_HOME"_s, root_.path() + u"/data"_s);
  environment.insert(u"XDG_RUNTIME_DIR"_s, RuntimeFolder());
  environment.insert(u"TMPDIR"_s, TempFolder());
  // With this variable set, Qt would register the program with the session manager of the user's
  // own desktop.
  environment.remove(u"SESSION_MANAGER"_s);
  // No session bus unless a test gives one: none is started for the program
  // on the user's display, and no StatusNotifierItem host is found there, so
  // the tray in use is the session's own XEmbed tray.
  environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
  // The test's own values come after the defaults and so replace them; removals come last and win
  // over both.
  for (auto it = extraEnv_.begin(); it != extraEnv_.end(); ++it) environment.insert(it.key(), it.value());
  for (const QString& name : unsetEnv_) environment.remove(name);
  return environment;
}

std::unique_ptr<GuiSession::Program> GuiSession::Start(const QStringList& args) {
  auto program = std::make_unique<Program>();
  program->process_.setProcessEnvironment(ProgramEnvironment());
  program->process_.setProcessChannelMode(QProcess::MergedChannels);
  // The limit is set in the child after the fork, so the test process keeps its own. The number is
  // captured by value because the modifier outlives this block.
  if (fileSizeLimit_) {
    const rlim_t bytes = rlim_t(*fileSizeLimit_);
    program->process_.setChildProcessModifier([bytes] {
      const rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);  // kept across exec: the write fails with EFBIG
    });
  }
  program->process_.start(QStringLiteral(CANTAVO_BIN_DIR "/cantavo"), args);
  program->process_.waitForStarted(int(kPatience.count()));
  return program;
}

GuiSession::Program::~Program() {
  if (Running()) Kill();
}

std::optional<int> GuiSession::Program::WaitForExit(std::chrono::milliseconds limit) {
  // waitForFinished also returns false for a program that had ended before the call, so only one
  // that still runs counts as timed out. A crash gives no exit code either.
  if (!process_.waitForFinished(int(limit.count())) && Running()) return std::nullopt;
  if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_.exitCode();
}

void GuiSession::Program::Kill() {
  process_.kill();
  process_.waitForFinished(int(kPatience.count()));
}

void GuiSession::Program::Terminate() { process_.terminate(); }

// What the program wrote is taken in first: the test runs no event loop that would.
QByteArray GuiSession::Program::Output() {
  if (Running()) process_.waitForReadyRead(0);
  return process_.readAll();
}

// The condition is checked before the deadline, so a limit of 0 still checks it once; HasDialog
// relies on that. The wait only sleeps and delivers no Qt events, so a condition that needs the
// event loop would not come true here.
bool GuiSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(kPollStep.count());
  }
  return true;
}

std::uint32_t GuiSession::Atom(const char* name) {
  Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr)};
  return reply ? reply->atom : 0;
}

QString GuiSession::AtomName(std::uint32_t atom) {
  Freed<xcb_get_atom_name_reply_t> reply{
      xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr)};
  if (!reply) return {};
  return QString::fromLatin1(xcb_get_atom_name_name(reply.reply), xcb_get_atom_name_name_length(reply.reply));
}

QByteArray GuiSession::Property(Window window,
                                const char* property,
                                std::uint32_t type,
                                std::uint8_t* format) {
  Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(property), type, 0, 1 << 16), nullptr)};
  // A property that is not set gives a null array and leaves format untouched. One that is set but
  // empty, or of another type than asked for, gives an empty array that is not null; Title depends
  // on the difference.
  if (!reply || reply->type == XCB_ATOM_NONE) return {};
  if (format) *format = reply->format;
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.reply)),
                    xcb_get_property_value_length(reply.reply));  // in bytes
}

// Reads the first 32-bit item whatever its type, so it serves for window ids and WM_STATE as well
// as for numbers.
std::optional<std::uint32_t> GuiSession::Cardinal(Window window, const char* property) {
  const QByteArray bytes = Property(window, property, XCB_GET_PROPERTY_TYPE_ANY);
  if (bytes.size() < 4) return std::nullopt;
  std::uint32_t value;
  std::memcpy(&value, bytes.constData(), 4);
  return value;
}

// The window manager keeps this list, so it holds only windows it manages; menus and other
// override-redirect windows are missing from it. Each id takes 4 bytes: 12 bytes give three
// windows.
std::vector<GuiSession::Window> GuiSession::ClientWindows() {
  const QByteArray bytes = Property(rootWindow_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
  std::vector<Window> windows(std::size_t(bytes.size()) / 4);
  if (!windows.empty()) std::memcpy(windows.data(), bytes.constData(), windows.size() * 4);
  return windows;
}

QString GuiSession::WindowType(Window window) {
  const QByteArray bytes = Property(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
  // A window that names no type counts as normal. One that names several lists them by preference,
  // and the first is taken: _NET_WM_WINDOW_TYPE_DIALOG becomes "dialog".
  if (bytes.size() < 4) return u"normal"_s;
  std::uint32_t atom;
  std::memcpy(&atom, bytes.constData(), 4);
  return AtomName(atom).remove(u"_NET_WM_WINDOW_TYPE_"_s).toLower();
}

QString GuiSession::Title(Window window) {
  QByteArray title = Property(window, "_NET_WM_NAME", Atom("UTF8_STRING"));
  // Only a window without _NET_WM_NAME falls back to the older property; an empty new-style title
  // stays empty.
  if (title.isNull()) title = Property(window, "WM_NAME", XCB_GET_PROPERTY_TYPE_ANY);
  return QString::fromUtf8(title);
}

// Returns the first managed window that has the program's process id, the given type and an
// accepted title and is on the screen, or 0 when none appears in time.
GuiSession::Window GuiSession::WaitForWindow(const Program& program,
                                             const QString& type,
                                             const std::function<bool(const QString&)>& title,
                                             std::chrono::milliseconds limit) {
  Window found = 0;
  WaitUntil(
      [&] {
        for (Window window : ClientWindows()) {
          // A window without a process id never matches. One destroyed since the list was read
          // gives empty replies and is skipped the same way.
          if (Cardinal(window, "_NET_WM_PID") != std::uint32_t(program.Pid())) continue;
          if (WindowType(window) != type || !IsViewable(window) || !title(Title(window))) continue;
          found = window;
          return true;
        }
        return false;
      },
      limit);
  return found;
}

GuiSession::Window GuiSession::WaitForMainWindow(const Program& program, std::chrono::milliseconds limit) {
  return WaitForWindow(
      program, u"normal"_s, [](const QString&) { return true; }, limit);
}

GuiSession::Window GuiSession::WaitForDialog(const Program& program,
                                             const QString& title,
                                             std::chrono::milliseconds limit) {
  return WaitForWindow(
      program, u"dialog"_s, [&](const QString& shown) { return shown == title; }, limit);
}

// With no time to wait this is a single look at the present state; to see a dialog go away, poll
// it with WaitUntil.
bool GuiSession::HasDialog(const Program& program, const QString& title) {
  return WaitForDialog(program, title, std::chrono::milliseconds(0)) != 0;
}

bool GuiSession::WaitForTitle(Window window, const QString& title, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return Title(window) == title; }, limit);
}

QStringList GuiSession::NetWmState(Window window) {
  const QByteArray bytes = Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
  QStringList names;
  for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t atom;
    std::memcpy(&atom, bytes.constData() + i, 4);
    names.append(AtomName(atom));
  }
  return names;
}

// The request fails once the window is destroyed. A minimised or hidden window still exists;
// IsViewable tells those apart.
bool GuiSession::Exists(Window window) {
  Freed<xcb_get_window_attributes_reply_t> reply{
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr)};
  return bool(reply);
}

bool GuiSession::IsViewable(Window window) {
  Freed<xcb_get_window_attributes_reply_t> reply{
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr)};
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect GuiSession::FrameGeometry(Window window) {
  Freed<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr)};
  // The window manager puts the window inside a frame, so its own x and y are relative to that
  // frame; translating its corner 0,0 gives the place on the screen.
  Freed<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, rootWindow_, 0, 0), nullptr)};
  if (!geometry || !origin) return {};
  const QByteArray extents = Property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
  std::uint32_t e[4] = {0, 0, 0, 0};  // left, right, top, bottom
  if (extents.size() == 16) std::memcpy(e, extents.constData(), 16);
  // A 400x300 window at 100,120 with extents 1, 1, 20, 5 has its frame at 99,100, sized 402x325.
  // Without extents the result is the window itself.
  return QRect(origin->dst_x - int(e[0]), origin->dst_y - int(e[2]), geometry->width + int(e[0] + e[1]),
               geometry->height + int(e[2] + e[3]));
}

std::optional<std::uint32_t> GuiSession::PixelAt(Window window, int x, int y) {
  Freed<xcb_get_image_reply_t> image{
      xcb_get_image_reply(connection_,
                          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(x),
                                        std::int16_t(y), 1, 1, ~0u),
                          nullptr)};
  // The server refuses a point outside the window or a window that is not on the screen, which
  // gives no image. Below 24 bits of depth the colours do not have 8 bits each.
  if (!image || xcb_get_image_data_length(image.reply) < 4 || image->depth < 24) return std::nullopt;
  std::uint32_t pixel;  // 32 bits a pixel, blue in the lowest byte, on the little-endian servers we run
  std::memcpy(&pixel, xcb_get_image_data(image.reply), 4);
  // Drops the top byte, which holds alpha or padding: 0xFF102030 becomes 0x102030.
  return pixel & 0xFFFFFF;
}

std::vector<std::uint32_t> GuiSession::Items(Window window, const char* property) {
  const QByteArray bytes = Property(window, property, XCB_GET_PROPERTY_TYPE_ANY);
  std::vector<std::uint32_t> items(std::size_t(bytes.size()) / 4);
  if (!items.empty()) std::memcpy(items.data(), bytes.constData(), items.size() * 4);
  return items;
}

// Asks the window manager to close the window, as a task bar would, and returns at once. The
// program may still ask the user or refuse, so wait for the outcome separately.
void GuiSession::Close(Window window) {
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("_NET_CLOSE_WINDOW");
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = 2;  // from a pager or a task bar: always obeyed
  // Requests to the window manager go to the root window with these two masks; it is the client
  // that listens there for redirected requests.
  xcb_send_event(connection_, 0, rootWindow_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  // Without the flush the event could stay in xcb's buffer until some later request.
  xcb_flush(connection_);
}

// False when the tool cannot be started, does not end in time, crashes or reports an error.
bool GuiSession::Xdotool(const QStringList& args) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_s, QString::fromStdString(xvfb_.Display()));
  tool.setProcessEnvironment(environment);
  tool.setProcessChannelMode(QProcess::ForwardedChannels);
  tool.start(u"xdotool"_s, args);
  return tool.waitForFinished(int(kPatience.count())) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}

// Right-clicks at x,y inside the window, then sends the keys that pick the entry. The old menu
// must be gone first, or it would be mistaken for the new one.
bool GuiSession::ChooseFromMenu(Window window, const QStringList& keys, int x, int y) {
  const QString id = QString::number(window);
  // The menu of the last choice may still be on its way out.
  if (!WaitUntil([&] { return !PopupMenuShown(window); })) return false;
  if (!Xdotool(
          {u"mousemove"_s, u"--window"_s, id, QString::number(x), QString::number(y), u"click"_s, u"3"_s}))
    return false;
  // Keys sent before the menu is up would go to the window that has the focus instead.
  return WaitUntil([&] { return PopupMenuShown(window); }) && Keys(keys);
}

// Menus bypass the window manager, so they are sought among the root's direct children. Those come
// in stacking order from the bottom up, so a submenu opened above its parent follows it in the
// list.
QList<QRect> GuiSession::PopupMenus(Window owner) {
  QList<QRect> menus;
  const std::optional<std::uint32_t> pid = Cardinal(owner, "_NET_WM_PID");
  Freed<xcb_query_tree_reply_t> tree{
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, rootWindow_), nullptr)};
  if (!tree) return menus;
  const xcb_window_t* children = xcb_query_tree_children(tree.reply);
  for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i) {
    Freed<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr)};
    if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        Cardinal(children[i], "_NET_WM_PID") == pid && WindowType(children[i]) != u"tooltip"_s)
      menus.append(Geometry(children[i]));
  }
  return menus;
}

QRect GuiSession::PopupMenu(Window owner) {
  const QList<QRect> menus = PopupMenus(owner);
  return menus.isEmpty() ? QRect() : menus.first();
}

GuiSession::Window GuiSession::TrayIcon(const Program& program) {
  // Depth first from the root: a docked icon is a window of the program's
  // below trayer's own window.
  const std::function<Window(Window, bool)> find = [&](Window window, bool inTray) -> Window {
    // The check uses inTray as passed down from the parents, so the tray's own window is not a
    // candidate, only those below it.
    if (inTray && Cardinal(window, "_NET_WM_PID") == std::uint32_t(program.Pid())) return window;
    // WM_CLASS holds two strings, each ended by a zero byte, so "trayer\0trayer\0" splits into the
    // name twice and an empty part.
    inTray = inTray || Property(window, "WM_CLASS", XCB_ATOM_STRING).split('\0').contains("trayer");
    Freed<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr)};
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i)
      if (const Window found = find(children[i], inTray)) return found;
    return 0;
  };
  return find(rootWindow_, false);
}

// The values are those of ICCCM: 0 withdrawn, 1 normal, 3 iconic. A window without the property
// counts as withdrawn.
int GuiSession::WmState(Window window) {
  const std::optional<std::uint32_t> state = Cardinal(window, "WM_STATE");
  return state ? int(*state) : 0;
}

GuiSession::Window GuiSession::ActiveWindow() {
  return Cardinal(rootWindow_, "_NET_ACTIVE_WINDOW").value_or(0);
}

// The window's own area on the screen, without the frame that FrameGeometry adds; empty when the
// window is gone.
QRect GuiSession::Geometry(Window window) {
  Freed<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr)};
  Freed<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, rootWindow_, 0, 0), nullptr)};
  if (!geometry || !origin) return {};
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool GuiSession::Keys(const QStringList& keys) {
  // The 30 ms between keys give the program time to react to one, such as opening a submenu,
  // before the next arrives.
  return Xdotool(QStringList{u"key"_s, u"--delay"_s, u"30"_s} + keys);
}

bool GuiSession::Screenshot(const QString& file) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_s, QString::fromStdString(xvfb_.Display()));
  tool.setProcessEnvironment(environment);
  // Takes the root window, so that menus, dialogs and the tray are in the picture along with the
  // main window.
  tool.start(u"import"_s, {u"-window"_s, u"root"_s, file});
  return tool.waitForFinished(int(kPatience.count())) && tool.exitCode() == 0;
}
