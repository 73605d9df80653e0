#include "store/LrcText.h"

#include "store/LrcSyntax.h"

#include "store/BoundedFileRead.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <string_view>

namespace {

std::u16string_view UnitsOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// The text as shown: word stamps ("<00:12.50>") taken out, and white space
// around it trimmed. A word stamp between two spaces leaves one of them.
QString ShownText(std::u16string_view rest) {
  QString shown;
  shown.reserve(qsizetype(rest.size()));
  for (std::size_t at = 0; at < rest.size();) {
    if (const std::optional<lrc::Stamp> stamp = lrc::ReadStamp(rest, at, '<', '>')) {
      at = stamp->end;
      if (!shown.isEmpty() && shown.back().isSpace())
        while (at < rest.size() && QChar(rest[at]).isSpace()) ++at;
      continue;
    }
    shown += QChar(rest[at++]);
  }
  return shown.trimmed();
}

// A stamp is never below zero, so only a negative offset can carry a time
// past the clock's range; a wild one leaves it at the end.
qint64 Shifted(qint64 stampMs, qint64 offsetMs) {
  qint64 ms = 0;
  return qSubOverflow(stampMs, offsetMs, &ms) ? std::numeric_limits<qint64>::max() : ms;
}

struct StampedLine {
  QString text;
  std::vector<QString> followers;  // the lines without a stamp after it
};

struct Sung {
  qint64 stampMs;
  std::size_t line;
  bool firstStamp;  // the lines that follow it in the file are shown after this one
};

// The bytes as the lyrics files are read (UTF-16 after its mark, else UTF-8
// when valid, else windows-1252), with one difference: a byte-order mark is
// taken as the mark once, and any after it are text. The offset writer,
// which edits the bytes, so sees the very lines that are read here.
QString DecodeLrcFile(const QByteArray& bytes) {
  constexpr auto kKeepMarks = QStringDecoder::Flag::ConvertInitialBom;
  if (bytes.startsWith("\xff\xfe"))
    return QStringDecoder(QStringDecoder::Utf16LE, kKeepMarks).decode(bytes.sliced(2));
  if (bytes.startsWith("\xfe\xff"))
    return QStringDecoder(QStringDecoder::Utf16BE, kKeepMarks).decode(bytes.sliced(2));
  const QByteArray body = bytes.startsWith("\xef\xbb\xbf") ? bytes.sliced(3) : bytes;
  // Stateless, so that a sequence cut off at the end counts as invalid.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | kKeepMarks);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return QStringDecoder("windows-1252").decode(body);
}

}  // namespace

LrcTimeline ParseLrcText(const QString& text) {
  const std::u16string_view units = UnitsOf(text);
  std::vector<StampedLine> stamped;
  std::vector<Sung> sung;
  std::optional<qint64> offsetMs;
  for (std::size_t at = 0; at < units.size();) {
    const lrc::LineEnd end = lrc::FindLineEnd(units, at);
    const std::u16string_view line = units.substr(at, end.end - at);
    at = end.next;
    const lrc::LineShape shape = lrc::ReadLine(line);
    switch (shape.kind) {
      case lrc::LineShape::Kind::Tags:
        if (shape.offsetTag && !offsetMs) {
          const lrc::Tag& tag = *shape.offsetTag;
          offsetMs =
              lrc::ReadOffsetValue(line.substr(tag.valueStart, tag.valueEnd - tag.valueStart)).value_or(0);
        }
        break;
      case lrc::LineShape::Kind::Stamped:
        for (std::size_t i = 0; i < shape.stamps.size(); ++i)
          sung.push_back({shape.stamps[i], stamped.size(), i == 0});
        stamped.push_back({ShownText(line.substr(shape.textStart)), {}});
        break;
      case lrc::LineShape::Kind::Plain:
        // Text before the first stamp is a header, not lyrics; a blank line only parts verses.
        if (QString plain = ShownText(line); !stamped.empty() && !plain.isEmpty())
          stamped.back().followers.push_back(std::move(plain));
        break;
    }
  }
  std::stable_sort(sung.begin(), sung.end(),
                   [](const Sung& a, const Sung& b) { return a.stampMs < b.stampMs; });

  LrcTimeline timeline;
  timeline.offsetMs = offsetMs.value_or(0);
  timeline.lines.reserve(sung.size());
  timeline.stampedTexts.reserve(stamped.size());
  for (const StampedLine& line : stamped) timeline.stampedTexts.push_back(line.text);
  for (const Sung& s : sung) {
    const qint64 ms = Shifted(s.stampMs, timeline.offsetMs);
    timeline.lines.push_back({ms, stamped[s.line].text, true, s.line});
    // Only after its first stamp: a line sung many times would otherwise
    // multiply the lines after it.
    if (s.firstStamp)
      for (const QString& follower : stamped[s.line].followers)
        timeline.lines.push_back({ms, follower, false, s.line});
  }
  return timeline;
}

LrcRead ReadLrcBytes(const QByteArray& bytes) {
  if (bytes.size() > kMaxLrcFileBytes) return {LrcRead::Outcome::TooLarge, {}, {}};
  LrcTimeline timeline = ParseLrcText(DecodeLrcFile(bytes));
  if (timeline.lines.empty()) return {LrcRead::Outcome::NotSynced, {}, {}};
  return {LrcRead::Outcome::Synced, std::move(timeline), {}};
}

LrcRead ReadLrcFile(const QString& path) {
  std::variant<QByteArray, FileReadRefused> read = ReadBoundedRegularFile(path, kMaxLrcFileBytes);
  if (const FileReadRefused* refused = std::get_if<FileReadRefused>(&read)) {
    if (refused->why == FileReadRefused::Why::TooLarge) return {LrcRead::Outcome::TooLarge, {}, {}};
    return {LrcRead::Outcome::Unreadable, {}, refused->reason};
  }
  return ReadLrcBytes(std::get<QByteArray>(read));
}
