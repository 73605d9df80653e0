/*
 * Objects for the same variable must end in reverse order of creation.
 */
#include "support/ScopedEnv.h"

#include <QtGlobal>

ScopedEnv::ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
  // An empty value is kept as set; nullopt means it was unset.
  if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
  if (value)
    qputenv(name, *value);
  else
    qunsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    qputenv(name_, *old_);
  else
    qunsetenv(name_);
}
