#include "gui/AppIcon.h"

QIcon CantavoIcon() {
  QIcon icon;
  for (int size : {16, 32, 48})
    icon.addFile(QStringLiteral(":/icons/cantavo-%1.png").arg(size), QSize(size, size));
  return icon;
}
