#pragma once
#include <QIcon>

// Cantavo's own icon, in its 16, 32 and 48 pixel images: the windows' and the tray's.
QIcon CantavoIcon();
