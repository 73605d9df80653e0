#pragma once
#include <QString>
#include <stdexcept>

// A failure as the start-up message reports it: a description ("Type
// mismatch") and a number (13).
class RunTimeError : public std::runtime_error {
public:
  RunTimeError(int number, const QString& description)
      : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

  int Number() const { return number_; }
  const QString& Description() const { return description_; }

  static RunTimeError TypeMismatch() { return {13, QStringLiteral("Type mismatch")}; }
  static RunTimeError Overflow() { return {6, QStringLiteral("Overflow")}; }
  static RunTimeError PathFileAccess() { return {75, QStringLiteral("Path/File access error")}; }

private:
  int number_;
  QString description_;
};
