#include <QtGlobal>
#ifdef Q_OS_WIN

#include "platform/DesktopWindowTitles.h"

#include <cwchar>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <windows.h> maps these names to its A/W variants; here they name our own methods.
#undef FindWindow
#undef GetWindowText
#undef GetWindowTextLength

namespace {

class Win32WindowTitles : public WindowTitles {
public:
  Handle FindWindow(const QString& className) override {
    return Handle(FindWindowW(reinterpret_cast<LPCWSTR>(className.utf16()), nullptr));
  }

  int GetWindowTextLength(Handle window) override { return GetWindowTextLengthW(HWND(window)); }

  QString GetWindowText(Handle window, int maxCount) override {
    if (maxCount <= 0) return {};
    std::vector<wchar_t> buffer(std::size_t(maxCount), L'\0');
    GetWindowTextW(HWND(window), buffer.data(), maxCount);
    // The title is what the buffer holds before its NUL; the count returned is not needed.
    return QString::fromWCharArray(buffer.data(), qsizetype(std::wcslen(buffer.data())));
  }
};

}  // namespace

std::unique_ptr<WindowTitles> MakeDesktopWindowTitles() { return std::make_unique<Win32WindowTitles>(); }

#endif
