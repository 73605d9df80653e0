// cantavo-cli render [FILE]: the page's text as the extractors' render step
// gives it, exactly: UTF-8, CR LF line ends, no line end added.
#include "cli/CliCommand.h"
#include "html/HtmlDocument.h"

namespace {

int RunRender(const QStringList& args) {
  if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(QLatin1String("--")))) {
    CliErr() << "cantavo-cli render: unexpected argument \"" << args.last() << "\"" << Qt::endl;
    return kExitUsage;
  }
  QByteArray bytes;
  if (!ReadCliInput(args.value(0), bytes)) return kExitUsage;
  try {
    WriteCliText(HtmlDocument::RenderInnerText(HtmlDocument::DecodePage(bytes)));
  } catch (const RenderFailure& failure) {
    CliErr() << "cantavo-cli render: the page could not be rendered: " << failure.what() << Qt::endl;
    return kExitNegative;
  }
  return kExitOk;
}

const CliCommandRegistration registration({
    "render",
    "[FILE]",
    "print the text of the page in FILE (or standard input) as the lyrics view shows a rendered page",
    RunRender,
});

}  // namespace
