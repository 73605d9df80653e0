// The real program at Qt's scale factors 1, 1.5 and 2: twips are logical
// pixels as Qt scales them, so the stored frame comes up scaled on the X
// server, is stored back unchanged, and the search dialog keeps its size
// beside the main window.
#include "support/GuiSession.h"
#include "support/GuiSteps.h"

#include <gtest/gtest.h>

namespace {
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

class ScaleTest : public ::testing::TestWithParam<double> {
protected:
  void SetUp() override { ASSERT_EQ(session.Failure(), QString()); }
  GuiSession session;
};

// The frame (100, 50) 300 by 300 in logical pixels, 15 twips to a pixel at Qt's 96 dots per inch.
TEST_P(ScaleTest, StoredFrameComesUpScaledAndIsStoredBackAndTheDialogKeepsItsSize) {
  const double scale = GetParam();
  session.SetProgramEnv(u"QT_SCALE_FACTOR"_s, QString::number(scale));
  session.WriteSettings({{u"FirstRun"_s, u"False"_s},
                         {u"Top"_s, u"750"_s},
                         {u"Left"_s, u"1500"_s},
                         {u"Width"_s, u"4500"_s},
                         {u"Height"_s, u"4500"_s}});
  auto program = session.Start();
  const GuiSession::Window window = session.WaitForMainWindow(*program);
  ASSERT_NE(window, 0u);
  const auto scaled = [&](int logical) { return qRound(logical * scale); };
  const QRect expected(scaled(100), scaled(50), scaled(300), scaled(300));
  // Qt sizes the client area in whole logical pixels: beside the window
  // manager's frame the height may miss by a device pixel.
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] {
        const QRect frame = session.FrameGeometry(window);
        return near(frame.x(), expected.x()) && near(frame.y(), expected.y()) &&
               near(frame.width(), expected.width()) && near(frame.height(), expected.height());
      },
      5s))
      << session.FrameGeometry(window).x() << ',' << session.FrameGeometry(window).y() << ' '
      << session.FrameGeometry(window).width() << 'x' << session.FrameGeometry(window).height();

  // The dialog's client area is 3465 by 1095 twips: 231 by 73 logical pixels.
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return session.ActiveWindow() == window; }));
  ASSERT_TRUE(session.Keys({u"ctrl+f"_s}));
  const GuiSession::Window dialog = session.WaitForDialog(*program, u"Artist - Title"_s);
  ASSERT_NE(dialog, 0u);
  const QRect shown = session.Geometry(dialog);
  EXPECT_NEAR(shown.width(), 231 * scale, 2.0);
  EXPECT_NEAR(shown.height(), 73 * scale, 2.0);
  EXPECT_LT(shown.width(), session.Geometry(window).width());
  ASSERT_TRUE(session.Keys({u"Escape"_s}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !session.HasDialog(*program, u"Artist - Title"_s); }));

  session.Close(window);
  ASSERT_EQ(program->WaitForExit(), 0);
  EXPECT_EQ(session.Setting(u"Top"_s), u"750"_s);
  EXPECT_EQ(session.Setting(u"Left"_s), u"1500"_s);
  EXPECT_EQ(session.Setting(u"Width"_s), u"4500"_s);
  EXPECT_EQ(session.Setting(u"Height"_s), u"4500"_s);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest, ::testing::Values(1.0, 1.5, 2.0), [](const auto& info) {
  return info.param == 1.0   ? std::string("One")
         : info.param == 1.5 ? std::string("OneAndAHalf")
                             : std::string("Two");
});

}  // namespace
