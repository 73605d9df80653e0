#include "gui/QtMessageBox.h"

#include "gui/GuiLog.h"
#include "store/StoreFailure.h"

#include <QWidget>

void QtMessageBox::Show(const QString& text) {
  Run(QMessageBox::NoIcon, QStringLiteral("Cantavo"), text, false);
}

void QtMessageBox::ShowSaveFailure(StoreFailure failure) { Show(StoreFailureMessage(failure)); }

void QtMessageBox::ShowInformation(const QString& title, const QString& text) {
  Run(QMessageBox::Information, title, text, true);
}

void QtMessageBox::Run(QMessageBox::Icon icon, const QString& title, const QString& text, bool aboveAll) {
  // Before the main window is shown (the start-up's boxes) a box owned by it
  // would belong to an invisible window; it stands on its own then.
  QWidget* parent = owner_ && owner_->isVisible() ? owner_ : nullptr;
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  qCDebug(lcGui).noquote() << "message box" << title << "|" << shown;
  QMessageBox box(icon, title, shown, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  if (aboveAll) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}
