/*
 * Gives the calling thread one name twice, for Linux and for Qt.
 */
#include "web/ThreadName.h"

#include <QString>
#include <QThread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#endif

void NameThisThread(const char* name) {
#ifdef Q_OS_LINUX
  pthread_setname_np(pthread_self(), name);
#endif
  QThread::currentThread()->setObjectName(QString::fromLatin1(name));
}
