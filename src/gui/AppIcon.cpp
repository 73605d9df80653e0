#include "gui/AppIcon.h"

#include <QImageReader>
#include <QPixmap>

QIcon CantavoIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    // Read as the PNG it is: a reader left to guess loads every image format
    // plugin there is to ask each whether it knows the file.
    QImageReader reader(QStringLiteral(":/icons/cantavo-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}
