#include "store/SettingsFileText.h"

namespace {
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value of `c` as a digit in `base` (8 or 16), -1 when it is none.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  return value < base ? value : -1;
}

class IniScanner {
public:
  explicit IniScanner(const QByteArray& file) : file_(file) {}

  bool AtEnd() const { return i_ >= file_.size(); }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(file_[i_])) ++i_;
  }
  void SkipToNextLine() {
    while (!AtEnd() && !IsLineEnd(file_[i_])) ++i_;
    while (!AtEnd() && IsLineEnd(file_[i_])) ++i_;
  }
  char Peek() const { return file_[i_]; }
  void Advance() { ++i_; }

  // The rest of the line up to `stop` (not taken), or nullopt when the line
  // holds no `stop`; the scanner then stands at the end of the line.
  std::optional<QByteArray> TakeUntil(char stop) {
    const qsizetype start = i_;
    while (!AtEnd() && !IsLineEnd(file_[i_]) && file_[i_] != stop) ++i_;
    if (AtEnd() || file_[i_] != stop) return std::nullopt;
    return file_.mid(start, i_++ - start);
  }

  QString TakeValue();

private:
  void TakeEscape(QByteArray& utf8);
  const QByteArray& file_;
  qsizetype i_ = 0;
};

// Escapes as QSettings writes them: the C ones, \xHH... in hex and \ooo in
// octal (code units), and a backslash at the line end that continues the value
// on the next line. Any other escaped character stands for itself.
void IniScanner::TakeEscape(QByteArray& utf8) {
  if (AtEnd()) return;
  const char c = file_[i_++];
  const auto digits = [&](int base, int most) {
    char16_t unit = 0;
    for (int n = 0; n < most && !AtEnd() && DigitValue(file_[i_], base) >= 0; ++n)
      unit = char16_t(unit * base + DigitValue(file_[i_++], base));
    utf8 += QString(QChar(unit)).toUtf8();
  };
  switch (c) {
    case 'a':
      utf8 += '\a';
      break;
    case 'b':
      utf8 += '\b';
      break;
    case 'f':
      utf8 += '\f';
      break;
    case 'n':
      utf8 += '\n';
      break;
    case 'r':
      utf8 += '\r';
      break;
    case 't':
      utf8 += '\t';
      break;
    case 'v':
      utf8 += '\v';
      break;
    case 'x':
      digits(16, 4);
      break;
    case '\r':
      if (!AtEnd() && file_[i_] == '\n') ++i_;
      break;
    case '\n':
      break;
    default:
      if (c >= '0' && c <= '7') {
        --i_;
        digits(8, 3);
      } else {
        utf8 += c;
      }
  }
}

// From just after the "=" to the end of the line: blanks around the value and
// the quotes in it are dropped, a ";" outside quotes starts a comment.
QString IniScanner::TakeValue() {
  QByteArray utf8;  // decoded once at the end, so that UTF-8 sequences stay whole
  bool quoted = false;
  qsizetype keep = 0;  // the length that trailing blanks may not cut into
  SkipBlanks();
  while (!AtEnd() && !IsLineEnd(file_[i_])) {
    const char c = file_[i_++];
    if (c == '\\') {
      TakeEscape(utf8);
    } else if (c == '"') {
      quoted = !quoted;
      if (!quoted) SkipBlanks();
    } else if (c == ';' && !quoted) {
      break;
    } else {
      utf8 += c;
      if (!quoted && IsBlank(c)) continue;
    }
    keep = utf8.size();
  }
  utf8.truncate(keep);
  // QSettings marks a text that begins with "@" by doubling the "@".
  if (utf8.startsWith("@@")) utf8.remove(0, 1);
  return QString::fromUtf8(utf8);
}
}  // namespace

std::optional<QString> SettingsFileValue(const QByteArray& file, QStringView section, QStringView key) {
  IniScanner scanner(file);
  std::optional<QString> value;
  bool inSection = false;
  while (!scanner.AtEnd()) {
    scanner.SkipBlanks();
    if (scanner.AtEnd()) break;
    if (scanner.Peek() == '[') {
      scanner.Advance();
      if (const auto name = scanner.TakeUntil(']')) inSection = QString::fromUtf8(name->trimmed()) == section;
    } else if (scanner.Peek() != ';') {
      // Every value is read, in any section, so that one continued onto the
      // next line is not mistaken for an entry of its own.
      if (const auto name = scanner.TakeUntil('=')) {
        const QString text = scanner.TakeValue();
        if (inSection && QString::fromUtf8(name->trimmed()) == key) value = text;
      }
    }
    scanner.SkipToNextLine();
  }
  return value;
}
