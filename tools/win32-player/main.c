/* win32-player: a Windows program that stands in for a media player in tests
 * that run it under Wine.
 *
 *   win32-player.exe CLASS TITLE-FILE [HELPER-TITLE...]
 *
 * Opens one top-level window for each HELPER-TITLE first, as a player opens its
 * playlist or equalizer beside its main window, then the main window of class
 * CLASS. The main window's title is the first line of TITLE-FILE (UTF-8), read
 * again every 100 ms, so a test changes the title by rewriting the file. The
 * program ends when its main window is closed. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#define TITLE_TIMER 1
#define MAX_TITLE_BYTES 4096

static const wchar_t* titleFile;
static wchar_t currentTitle[MAX_TITLE_BYTES + 1];

/* The file's first line as UTF-16; FALSE while the file cannot be read. */
static BOOL ReadTitleFile(wchar_t* title, int capacity) {
  HANDLE file = CreateFileW(titleFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  char bytes[MAX_TITLE_BYTES];
  DWORD count = 0;
  const BOOL read = ReadFile(file, bytes, sizeof bytes, &count, NULL);
  CloseHandle(file);
  if (!read) return FALSE;
  DWORD end = 0;
  while (end < count && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  const int length = end == 0 ? 0 : MultiByteToWideChar(CP_UTF8, 0, bytes, (int)end, title, capacity - 1);
  title[length] = L'\0';
  return TRUE;
}

static void FollowTitleFile(HWND window) {
  wchar_t title[MAX_TITLE_BYTES + 1];
  if (ReadTitleFile(title, MAX_TITLE_BYTES + 1) && wcscmp(title, currentTitle) != 0) {
    wcscpy(currentTitle, title);
    SetWindowTextW(window, title);
  }
}

static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      FollowTitleFile(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

static BOOL RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HINSTANCE instance) {
  WNDCLASSW windowClass = {0};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass) != 0;
}

static HWND OpenWindow(const wchar_t* className, const wchar_t* title, int x, HINSTANCE instance) {
  HWND window =
      CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, x, 40, 275, 116, NULL, NULL, instance, NULL);
  if (window) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;
  (void)show;
  if (__argc < 3) {
    MessageBoxW(NULL, L"usage: win32-player.exe CLASS TITLE-FILE [HELPER-TITLE...]", L"win32-player", MB_OK);
    return 2;
  }
  const wchar_t* mainClass = __wargv[1];
  titleFile = __wargv[2];
  const wchar_t helperClass[] = L"Stand-in Helper";
  if (!RegisterWindowClass(mainClass, MainWindowProc, instance) ||
      !RegisterWindowClass(helperClass, DefWindowProcW, instance))
    return 1;

  for (int i = 3; i < __argc; ++i)
    if (!OpenWindow(helperClass, __wargv[i], 300 * (i - 2), instance)) return 1;
  HWND mainWindow = OpenWindow(mainClass, L"", 0, instance);
  if (!mainWindow) return 1;
  FollowTitleFile(mainWindow);
  SetTimer(mainWindow, TITLE_TIMER, 100, NULL);

  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
