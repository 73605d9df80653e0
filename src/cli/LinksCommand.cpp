// cantavo-cli links --base ADDRESS [FILE]: the page's link list as the
// results collection sees it, one absolute address a line.
#include "cli/CliCommand.h"
#include "html/HtmlDocument.h"

namespace {

// A link on one line whatever it holds: each control character (CR and LF
// among them, the other C0 controls, DEL and the C1 controls) becomes the
// percent escapes of its UTF-8 bytes, as an address writes it. Resolved links
// hold none; an href that could not be resolved is printed as written.
QString OnOneLine(const QString& link) {
  QString line;
  line.reserve(link.size());
  for (const QChar c : link) {
    if (c.category() != QChar::Other_Control) {
      line += c;
      continue;
    }
    for (const char byte : QString(c).toUtf8()) {
      line += u'%';
      line += QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    }
  }
  return line;
}

int RunLinks(const QStringList& args) {
  QString base;
  bool hasBase = false;
  QString path;
  bool hasPath = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--base")) {
      if (i + 1 == args.size()) break;
      base = args[++i];
      hasBase = true;
    } else if (args[i].startsWith(QLatin1String("--")) || hasPath) {
      CliErr() << "cantavo-cli links: unexpected argument \"" << args[i] << "\"" << Qt::endl;
      return kExitUsage;
    } else {
      path = args[i];
      hasPath = true;
    }
  }
  if (!hasBase) {
    CliErr() << "cantavo-cli links: give the page's address with --base ADDRESS" << Qt::endl;
    return kExitUsage;
  }
  QByteArray bytes;
  if (!ReadCliInput(path, bytes)) return kExitUsage;
  try {
    QString out;
    for (const QString& link :
         HtmlDocument::Links(HtmlDocument::DecodePage(bytes), base, HtmlDocument::PageEncoding(bytes)))
      out += OnOneLine(link) + u'\n';
    WriteCliText(out);
  } catch (const RenderFailure& failure) {
    CliErr() << "cantavo-cli links: the page could not be parsed: " << failure.what() << Qt::endl;
    return kExitNegative;
  }
  return kExitOk;
}

const CliCommandRegistration registration({
    "links",
    "--base ADDRESS [FILE]",
    "print the links of the page in FILE (or standard input) as absolute addresses, one a line; a control "
    "character in a link, a line end among them, is printed as its percent escape (%0A for a line feed)",
    RunLinks,
});

}  // namespace
