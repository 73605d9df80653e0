/*
 * Answers a command line that asks for help or the version, or that cannot be parsed, and
 * otherwise starts the window and runs the event loop. The answer comes first because it needs
 * only a QCoreApplication, and a process can hold just one application object at a time.
 */
#include "gui/AppIcon.h"
#include "gui/DesktopServices.h"
#include "gui/MainWindow.h"
#include "gui/QuitSignals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <optional>

namespace {
using namespace Qt::Literals::StringLiterals;

// --help and --version are answered before anything else happens: no window,
// no settings, no lock, and no display needed.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  QCommandLineParser parser;
  parser.setApplicationDescription(u"Shows the lyrics of the song that your media player plays."_s);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  // Unlike process(), parse() neither prints nor exits; it returns false on an unknown option, and
  // the answer is chosen below.
  const bool parsed = parser.parse(arguments);
  // addHelpOption also registers help-all, which the returned option does not cover, so it is
  // looked up by name.
  const bool helpAsked = parsed && (parser.isSet(help) || parser.isSet(u"help-all"_s));
  if (parsed && !helpAsked && !parser.isSet(version)) return std::nullopt;

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"Cantavo"_s);
  QCoreApplication::setApplicationVersion(QStringLiteral(CANTAVO_VERSION));
  if (!parsed) {
    std::fprintf(stderr, "%s\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
    return 2;
  }
  // The version is tested before help, so `--help --version` prints the version alone.
  if (parser.isSet(version)) {
    std::printf("Cantavo %s\n", CANTAVO_VERSION);
    return 0;
  }
  std::fputs(qPrintable(parser.helpText()), stdout);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> answered = AnswerCommandLine(argc, argv)) return *answered;

  QApplication app(argc, argv);
  // No application display name: Qt would append it to every window title.
  QApplication::setApplicationName(u"Cantavo"_s);
  QApplication::setApplicationVersion(QStringLiteral(CANTAVO_VERSION));
  QApplication::setWindowIcon(CantavoIcon());

  DesktopServices services;
  // Declared after the services it uses, so it is destroyed before them.
  MainWindow window(services);
  if (window.Load() == StartUpOutcome::EndProgram) return 0;
  QuitSignals quitSignals;
  // A quit signal closes the window as the user would, so its close handling runs then too.
  QObject::connect(&quitSignals, &QuitSignals::QuitAsked, &window, &QWidget::close);
  window.show();
  return app.exec();
}
