#pragma once
#include <QByteArray>
#include <optional>

// Sets (or unsets) an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<QByteArray> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name_;
  std::optional<QByteArray> old_;
};
