#include "gui/SearchDialog.h"

#include "gui/Twips.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The dialog's design, in twips.
constexpr float kClientWidth = 3465, kClientHeight = 1095;
struct ControlPlace {
  float left, top, width, height;
};
constexpr ControlPlace kTxtSearch{120, 180, 3240, 300};
constexpr ControlPlace kCmdCancle{1920, 600, 1095, 375};
constexpr ControlPlace kCmdSearch{480, 600, 1095, 375};
}  // namespace

SearchDialog::SearchDialog(MainState& state,
                           Services& services,
                           QWidget& mainWindow,
                           std::function<void()> stateShown)
    : QDialog(&mainWindow),
      state_(state),
      services_(services),
      mainWindow_(mainWindow),
      stateShown_(std::move(stateShown)),
      txtSearch_(new QLineEdit(this)),
      cmdCancle_(new QPushButton(QStringLiteral("Cancel"), this)),
      cmdSearch_(new QPushButton(QStringLiteral("Search"), this)) {
  setObjectName(QStringLiteral("sok"));
  setWindowTitle(QStringLiteral("Artist - Title"));
  setModal(true);
  // A fixed dialog: a title and a close box, nothing to minimize or maximize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
  const auto place = [&](QWidget* control, const ControlPlace& p) {
    control->setGeometry(TwipsToPixels(p.left, dpiX), TwipsToPixels(p.top, dpiY),
                         TwipsToPixels(p.width, dpiX), TwipsToPixels(p.height, dpiY));
  };
  setFixedSize(TwipsToPixels(kClientWidth, dpiX), TwipsToPixels(kClientHeight, dpiY));
  place(txtSearch_, kTxtSearch);
  place(cmdCancle_, kCmdCancle);
  place(cmdSearch_, kCmdSearch);
  txtSearch_->setObjectName(QStringLiteral("txtSearch"));
  cmdCancle_->setObjectName(QStringLiteral("cmdCancle"));
  cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));

  cmdSearch_->setDefault(true);
  setTabOrder(txtSearch_, cmdCancle_);
  setTabOrder(cmdCancle_, cmdSearch_);

  txtSearch_->installEventFilter(this);
  connect(txtSearch_, &QLineEdit::textChanged, this, [this](const QString& text) { form_.txtSearch = text; });
  connect(cmdSearch_, &QPushButton::clicked, this, &SearchDialog::cmdSearch_Click);
  connect(cmdCancle_, &QPushButton::clicked, this, &SearchDialog::cmdCancle_Click);
}

void SearchDialog::Run() {
  // Outer placements, as the handlers take them. The dialog has no frame
  // until the window manager maps it; its frame is taken to be as wide as the
  // main window's, which the same window manager draws.
  const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
  const QRect mainFrame = mainWindow_.frameGeometry();
  const QSize frameExtra = mainFrame.size() - mainWindow_.geometry().size();
  const FormPlacement parent{PixelsToTwips(mainFrame.left(), dpiX), PixelsToTwips(mainFrame.top(), dpiY),
                             PixelsToTwips(mainFrame.width(), dpiX), PixelsToTwips(mainFrame.height(), dpiY)};
  FormPlacement self{0, 0, PixelsToTwips(width() + frameExtra.width(), dpiX),
                     PixelsToTwips(height() + frameExtra.height(), dpiY)};

  sok::Form_Load(form_, state_, self, parent);
  stateShown_();
  move(TwipsToPixels(self.Left, dpiX), TwipsToPixels(self.Top, dpiY));
  ShowForm();
  txtSearch_->setFocus(Qt::OtherFocusReason);
  exec();
}

void SearchDialog::keyPressEvent(QKeyEvent* event) {
  // Escape presses the Cancel button, as Enter presses the default button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cmdCancle_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
  // Every focus the box gets, but its return from a popup such as its own
  // context menu, which leaves the user's selection as it was.
  if (watched == txtSearch_ && event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    txtSearch_->event(event);
    sok::txtSearch_GotFocus(form_);
    ShowForm();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SearchDialog::reject() {
  sok::Form_QueryUnload(form_, state_);
  stateShown_();
  QDialog::reject();
}

void SearchDialog::cmdSearch_Click() {
  sok::cmdSearch_Click(form_, state_, services_);
  stateShown_();
  CloseWhenUnloaded();
}

void SearchDialog::cmdCancle_Click() {
  sok::cmdCancle_Click(form_, state_);
  stateShown_();
  CloseWhenUnloaded();
}

void SearchDialog::CloseWhenUnloaded() {
  if (form_.Unloaded) done(QDialog::Accepted);
}

void SearchDialog::ShowForm() {
  if (txtSearch_->text() != form_.txtSearch) {
    const QSignalBlocker block(txtSearch_);
    txtSearch_->setText(form_.txtSearch);
  }
  txtSearch_->setSelection(form_.SelStart, form_.SelLength);
}
