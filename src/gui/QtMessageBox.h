#pragma once
#include "core/MessageBox.h"

#include <QMessageBox>

class QWidget;

// The program's message boxes over QMessageBox. Texts hold CR LF line ends,
// as the program's texts do; the box shows them as lines.
class QtMessageBox : public MessageBox {
public:
  explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // An OK box titled "Cantavo", modal to the program's windows.
  void Show(const QString& text) override;
  void ShowSaveFailure(StoreFailure failure) override;
  // An OK box with the information icon and its own title, kept above all windows.
  void ShowInformation(const QString& title, const QString& text);

private:
  void Run(QMessageBox::Icon icon, const QString& title, const QString& text, bool aboveAll);

  QWidget* owner_;  // the main window; the boxes stand over it once it is shown
};
