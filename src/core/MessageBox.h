#pragma once
#include <QString>

// Why a file of the store could not be written; the store defines it, with its
// words (store/StoreFailure.h).
enum class StoreFailure : int;

// Modal message boxes with an OK button and the application's title. The main
// window shows real ones; tests record what would have been shown.
class MessageBox {
public:
  virtual ~MessageBox() = default;
  virtual void Show(const QString& text) = 0;
  // The message of an automatic save that failed ("Path not found76ww" and
  // the like), which the companion tool says in words of its own.
  virtual void ShowSaveFailure(StoreFailure failure) = 0;
};
