#pragma once
#include "platform/WindowTitles.h"

#include <memory>

// The window titles of the desktop this program runs on: the Win32 windows on
// Windows, elsewhere the X server named by $DISPLAY over a connection of its own.
// Each backend's source file provides it for its own platform.
std::unique_ptr<WindowTitles> MakeDesktopWindowTitles();
