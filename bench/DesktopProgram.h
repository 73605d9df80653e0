#pragma once
// A program started on the benchmarks' private desktop (an X server with
// openbox) with a user's folders of its own, and watched from outside: its
// painted main window, its title, its memory and its processor time.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace desktop {

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

inline std::vector<std::uint32_t> Items(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  std::vector<std::uint32_t> items;
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    items.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

// The window's _NET_WM_NAME, as the task bar shows it.
inline std::string Title(xcb_connection_t* c, xcb_window_t window) {
  static const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
  std::string title;
  if (reply && reply->format == 8)
    title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 std::size_t(xcb_get_property_value_length(reply)));
  std::free(reply);
  return title;
}

// The program's managed window, once the centre of its lyrics view shows the
// view's white: painted by the program itself (an unpainted window is black).
// 0 while there is none.
inline xcb_window_t PaintedMainWindow(xcb_connection_t* c, xcb_window_t root, pid_t pid) {
  static const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST"), wmPid = Atom(c, "_NET_WM_PID");
  for (std::uint32_t window : Items(c, root, clientList)) {
    const std::vector<std::uint32_t> owner = Items(c, window, wmPid);
    if (owner.empty() || owner[0] != std::uint32_t(pid)) continue;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 100, 100, 1, 1, ~0u), nullptr);
    bool white = false;
    if (image && xcb_get_image_data_length(image) >= 4) {
      std::uint32_t pixel;
      std::memcpy(&pixel, xcb_get_image_data(image), 4);
      white = (pixel & 0xFFFFFF) == 0xFFFFFF;
    }
    std::free(image);
    if (white) return window;
  }
  return 0;
}

inline std::optional<double> ResidentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return std::nullopt;
}

// Pages no other process shares.
inline std::optional<double> UniqueMiB(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  double kib = 0;
  bool seen = false;
  while (std::getline(rollup, line))
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
      kib += std::stod(line.substr(line.find(':') + 1));
      seen = true;
    }
  if (!seen) return std::nullopt;
  return kib / 1024.0;
}

// The process's user and system time (all its threads), in seconds.
inline std::optional<double> CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The name in brackets may hold spaces; the fields after it do not.
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(nameEnd + 2));
  std::string field;
  long long utime = -1, stime = -1;
  // From the state (field 3): utime is field 14, stime field 15.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stoll(field);
    if (n == 15) stime = std::stoll(field);
  }
  if (utime < 0 || stime < 0) return std::nullopt;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A user's folders in a new temporary folder (config, data with its lyrics
// folder, runtime, tmp), with `settings` as the program's settings file; ""
// when it could not be made.
inline std::string MakeUserFolder(const std::string& settings) {
  char folder[] = "/tmp/cantavo-bench-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::string user = folder;
  for (const char* sub :
       {"/config", "/config/Cantavo", "/data", "/data/Cantavo", "/data/Cantavo/lyrics", "/runtime", "/tmp"})
    mkdir((user + sub).c_str(), 0700);
  std::ofstream(user + "/config/Cantavo/Cantavo.conf") << settings;
  // A desktop's runtime folder is a memory file system (/run/user/UID): the
  // lock there costs no disk sync, as it would in a folder on disk.
  char runtime[] = "/dev/shm/cantavo-bench-runtime-XXXXXX";
  if (mkdtemp(runtime)) {
    rmdir((user + "/runtime").c_str());
    symlink(runtime, (user + "/runtime").c_str());
  }
  return user;
}

inline std::string LyricsFolder(const std::string& userFolder) { return userFolder + "/data/Cantavo/lyrics"; }

inline void RemoveUserFolder(const std::string& userFolder) {
  if (userFolder.empty()) return;
  char runtime[PATH_MAX] = {};
  if (readlink((userFolder + "/runtime").c_str(), runtime, sizeof runtime - 1) > 0)
    std::system(("rm -rf '" + std::string(runtime) + "'").c_str());
  std::system(("rm -rf '" + userFolder + "'").c_str());
}

// Starts the program on `display` with the user's folders under `userFolder`
// (config, data, runtime, tmp); the rest of the environment is this one's.
inline pid_t StartProgram(const char* path, const std::string& display, const std::string& userFolder) {
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) && v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("XDG_", 0) &&
        v.rfind("TMPDIR=", 0))
      variables.push_back(v);
  }
  variables.push_back("DISPLAY=" + display);
  variables.push_back("QT_QPA_PLATFORM=xcb");
  variables.push_back("XDG_CONFIG_HOME=" + userFolder + "/config");
  variables.push_back("XDG_DATA_HOME=" + userFolder + "/data");
  // The runtime folder itself, not the link to it: Qt takes no link there.
  char runtime[PATH_MAX] = {};
  const std::string link = userFolder + "/runtime";
  variables.push_back("XDG_RUNTIME_DIR=" + std::string(realpath(link.c_str(), runtime) ? runtime : link.c_str()));
  variables.push_back("TMPDIR=" + userFolder + "/tmp");
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = path;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

inline void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Starts openbox on the display and waits until it has taken the screen;
// its pid, or -1.
inline pid_t StartOpenbox(const std::string& display, std::chrono::milliseconds patience) {
  std::string displayVariable = "DISPLAY=" + display;
  char openbox[] = "openbox", sm[] = "--sm-disable";
  char* argv[] = {openbox, sm, nullptr};
  char* envp[] = {displayVariable.data(), nullptr};
  posix_spawn_file_actions_t quiet;  // openbox talks about its menus; nothing of ours
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, openbox, &quiet, nullptr, argv, envp) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  // Openbox has taken the screen once it names its check window on the root.
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto started = std::chrono::steady_clock::now();
    while (pid > 0 && Items(c, root, check).empty() && std::chrono::steady_clock::now() - started < patience)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  xcb_disconnect(c);
  return pid;
}

}  // namespace desktop
