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
constexpr ControlPlace kSearchEditPlace{120, 180, 3240, 300};
constexpr ControlPlace kCancelButtonPlace{1920, 600, 1095, 375};
constexpr ControlPlace kSearchButtonPlace{480, 600, 1095, 375};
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
      searchEdit_(new QLineEdit(this)),
      cancelButton_(new QPushButton(QStringLiteral("Cancel"), this)),
      searchButton_(new QPushButton(QStringLiteral("Search"), this)) {
  setObjectName(QStringLiteral("searchDialog"));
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
  place(searchEdit_, kSearchEditPlace);
  place(cancelButton_, kCancelButtonPlace);
  place(searchButton_, kSearchButtonPlace);
  searchEdit_->setObjectName(QStringLiteral("searchEdit"));
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  searchButton_->setObjectName(QStringLiteral("searchButton"));

  searchButton_->setDefault(true);
  setTabOrder(searchEdit_, cancelButton_);
  setTabOrder(cancelButton_, searchButton_);

  searchEdit_->installEventFilter(this);
  connect(searchEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.searchText = text; });
  connect(searchButton_, &QPushButton::clicked, this, &SearchDialog::OnSearchClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &SearchDialog::OnCancelClicked);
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

  ::OnSearchDialogOpened(form_, state_, self, parent);
  stateShown_();
  move(TwipsToPixels(self.Left, dpiX), TwipsToPixels(self.Top, dpiY));
  ShowForm();
  searchEdit_->setFocus(Qt::OtherFocusReason);
  exec();
}

void SearchDialog::keyPressEvent(QKeyEvent* event) {
  // Escape presses the Cancel button, as Enter presses the default button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cancelButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
  // Every focus the box gets, but its return from a popup such as its own
  // context menu, which leaves the user's selection as it was.
  if (watched == searchEdit_ && event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    searchEdit_->event(event);
    ::OnSearchTextFocused(form_);
    ShowForm();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SearchDialog::reject() {
  ::OnSearchDialogClosing(form_, state_);
  stateShown_();
  QDialog::reject();
}

void SearchDialog::OnSearchClicked() {
  ::OnSearchClicked(form_, state_, services_);
  stateShown_();
  CloseWhenUnloaded();
}

void SearchDialog::OnCancelClicked() {
  ::OnCancelClicked(form_, state_);
  stateShown_();
  CloseWhenUnloaded();
}

void SearchDialog::CloseWhenUnloaded() {
  if (form_.closing) done(QDialog::Accepted);
}

void SearchDialog::ShowForm() {
  if (searchEdit_->text() != form_.searchText) {
    const QSignalBlocker block(searchEdit_);
    searchEdit_->setText(form_.searchText);
  }
  searchEdit_->setSelection(form_.selectionStart, form_.selectionLength);
}
