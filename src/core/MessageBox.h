#pragma once
#include <QString>

// Modal message boxes with an OK button and the application's title. The main
// window shows real ones; tests record what would have been shown.
class MessageBox {
public:
  virtual ~MessageBox() = default;
  virtual void Show(const QString& text) = 0;
};
