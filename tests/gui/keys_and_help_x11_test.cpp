// The real program on a private desktop: the README that the first-run and
// help texts name, and the keys that open the options menu, the search dialog
// and Help.
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

class KeysAndHelpTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(session.Failure(), QString()); }

  // The file that a message box's text sends the user to.
  static QString NamedReadme(const QString& text) {
    const QRegularExpressionMatch match = QRegularExpression(u"file://\\S*README\\.md"_s).match(text);
    return match.hasMatch() ? QUrl(match.captured()).toLocalFile() : QString();
  }

  GuiSession session;
};

// The program runs from its build folder here, where no install put a README.
TEST_F(KeysAndHelpTest, GreetingAndHelpNameAReadmeThatIsThere) {
  TraceMessageBoxes(session);
  auto program = session.Start();
  QString output;
  ASSERT_NE(session.WaitForDialog(*program, u"Cantavo - First time run-info"_s), 0u);
  ASSERT_TRUE(WaitForOutput(*program, output, u"Welcome to Cantavo!"_s)) << output.toStdString();
  const QString greetingReadme = NamedReadme(output);
  EXPECT_TRUE(QFileInfo(greetingReadme).isFile()) << output.toStdString();
  ASSERT_TRUE(session.Keys({u"Return"_s}));

  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  output.clear();
  ASSERT_TRUE(ChooseOptionsMenuItem(session, window, {u"Help"_s}));
  ASSERT_NE(session.WaitForDialog(*program, u"Cantavo 0.8"_s), 0u);
  ASSERT_TRUE(WaitForOutput(*program, output, u"for more info!"_s)) << output.toStdString();
  EXPECT_EQ(NamedReadme(output), greetingReadme) << output.toStdString();
  ASSERT_TRUE(session.Keys({u"Return"_s}));
  session.Close(window);
  EXPECT_EQ(program->WaitForExit(), 0);
}

TEST_F(KeysAndHelpTest, KeysOpenTheMenuAtTheTextCursorTheSearchDialogAndHelp) {
  session.SkipFirstRun();
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.ActiveWindow() == window; }));
  const QRect client = session.Geometry(window);
  // The pointer far from the text cursor, which stands at the view's start.
  ASSERT_TRUE(session.Xdotool(
      {u"mousemove"_s, QString::number(client.right() - 20), QString::number(client.bottom() - 20)}));

  for (const QString& key : {u"Menu"_s, u"shift+F10"_s}) {
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(session.Keys({key}));
    QRect menu;
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return !(menu = session.PopupMenu(window)).isEmpty(); }, 5s));
    EXPECT_LT(std::abs(menu.left() - client.left()), 40) << menu.left() << " against " << client.left();
    EXPECT_LT(std::abs(menu.top() - client.top()), 60) << menu.top() << " against " << client.top();
    ASSERT_TRUE(session.Keys({u"Escape"_s}));
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return !session.PopupMenuShown(window); }));
  }

  ASSERT_TRUE(session.Keys({u"ctrl+f"_s}));
  ASSERT_NE(session.WaitForDialog(*program, u"Artist - Title"_s), 0u);
  ASSERT_TRUE(session.Keys({u"Escape"_s}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !session.HasDialog(*program, u"Artist - Title"_s); }));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.ActiveWindow() == window; }));

  ASSERT_TRUE(session.Keys({u"F1"_s}));
  ASSERT_NE(session.WaitForDialog(*program, u"Cantavo 0.8"_s), 0u);
  ASSERT_TRUE(session.Keys({u"Return"_s}));
  session.Close(window);
  EXPECT_EQ(program->WaitForExit(), 0);
}

}  // namespace
