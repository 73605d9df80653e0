#include "gui/MainWindow.h"

#include <QPlainTextEdit>

MainWindow::MainWindow(MainState& state) : state_(state), kjelde_(new QPlainTextEdit(this)) {
  setCentralWidget(kjelde_);
  setPalette(QPalette(QColor(224, 224, 224)));
  // The text flows back into kjelde at once, so every handler reads the user's edits.
  connect(kjelde_, &QPlainTextEdit::textChanged, this, [this] {
    state_.kjelde.Text = kjelde_->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  });
  ShowState();
}

void MainWindow::ShowState() {
  QString shown = state_.kjelde.Text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (kjelde_->toPlainText() != shown) {
    const QSignalBlocker block(kjelde_);
    kjelde_->setPlainText(shown);
  }
  setWindowTitle(state_.Caption);
  kjelde_->viewport()->setCursor(state_.kjelde.MousePointer == PointerShape::Wait ? Qt::WaitCursor : Qt::IBeamCursor);
}
