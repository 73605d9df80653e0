/*
 * Rewrites or adds the offset tag on the file's own code units, so text in an unknown encoding is
 * never decoded and encoded again. The byte-order mark decides the path: UTF-16 is unpacked into
 * units and packed again, anything else is edited byte by byte. Both paths share one template,
 * which scans line by line, replaces the value of the first offset tag it meets, and inserts a new
 * line only after finding none.
 */
#include "store/LrcOffsetTag.h"

#include "store/LrcSyntax.h"

#include <string>
#include <string_view>

namespace {

// For ASCII only: those codes have the same value in every character type used here.
template <typename Char>
std::basic_string<Char> Widened(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// The edit on the file's code units from `start` (past a byte-order mark).
template <typename Char>
std::basic_string<Char> WithOffset(std::basic_string<Char> units, std::size_t start, qint64 offsetMs) {
  // This view and lineEnd point into units and are invalid once it changes, so each edit is the
  // last step before returning, and tagLine copies lineEnd first.
  const std::basic_string_view<Char> all(units);
  const std::basic_string<Char> value = Widened<Char>(QByteArray::number(offsetMs).toStdString());
  std::optional<std::size_t> firstStamped;
  std::basic_string_view<Char> lineEnd;
  for (std::size_t at = start; at < all.size();) {
    const lrc::LineEnd end = lrc::FindLineEnd(all, at);
    if (lineEnd.empty()) lineEnd = all.substr(end.end, end.next - end.end);
    const lrc::LineShape shape = lrc::ReadLine(all.substr(at, end.end - at));
    if (shape.offsetTag) {
      const std::basic_string_view<Char> inside = all.substr(
          at + shape.offsetTag->valueStart, shape.offsetTag->valueEnd - shape.offsetTag->valueStart);
      // The number goes where the old value stood, white space around it kept.
      std::size_t first = lrc::SkipBlanks(inside, 0), last = inside.size();
      while (last > first && lrc::IsBlank(inside[last - 1])) --last;
      // A blank value has no number to replace, so the new one goes right after the colon:
      // "[offset:  ]" set to 250 becomes "[offset:250  ]".
      if (first == last) first = last = 0;
      units.replace(at + shape.offsetTag->valueStart + first, last - first, value);
      return units;
    }
    if (shape.kind == lrc::LineShape::Kind::Stamped && !firstStamped) firstStamped = at;
    at = end.next;
  }
  // Reached only when there is no tag; an existing one has already been set to 0 above.
  if (offsetMs == 0) return units;
  const std::basic_string<Char> tagLine =
      Widened<Char>("[offset:") + value + Widened<Char>("]") +
      (lineEnd.empty() ? Widened<Char>("\r\n") : std::basic_string<Char>(lineEnd));
  // With 250, "[ti:x]\n[00:01.00]a" has its first stamp at 7 and becomes
  // "[ti:x]\n[offset:250]\n[00:01.00]a". Without a stamped line the tag goes to the start, after
  // any UTF-8 mark.
  units.insert(firstStamped.value_or(start), tagLine);
  return units;
}

// Expects the two-byte mark to be there. It is kept out of the units, so the edit starts at 0, and
// is copied back unchanged.
QByteArray WithOffsetInUtf16(const QByteArray& bytes, bool bigEndian, qint64 offsetMs) {
  const auto byteAt = [&](qsizetype i) { return char16_t(uchar(bytes[i])); };
  std::u16string units;
  // Rounds down: 9 bytes give 3 units, and the ninth byte is put back at the end.
  const qsizetype unitCount = (bytes.size() - 2) / 2;
  units.reserve(std::size_t(unitCount));
  for (qsizetype i = 0; i < unitCount; ++i) {
    const qsizetype at = 2 + 2 * i;
    units.push_back(bigEndian ? char16_t(byteAt(at) << 8 | byteAt(at + 1))
                              : char16_t(byteAt(at + 1) << 8 | byteAt(at)));
  }
  const std::u16string edited = WithOffset(std::move(units), 0, offsetMs);
  QByteArray out = bytes.first(2);
  out.reserve(2 + qsizetype(edited.size()) * 2 + 1);
  for (const char16_t unit : edited) {
    const char high = char(unit >> 8), low = char(unit & 0xff);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  // An odd last byte is no unit of the text, but it is the file's.
  if (bytes.size() % 2 == 1) out += bytes.back();
  return out;
}

}  // namespace

QByteArray WithLrcOffset(const QByteArray& bytes, qint64 offsetMs) {
  if (bytes.startsWith("\xff\xfe")) return WithOffsetInUtf16(bytes, false, offsetMs);
  if (bytes.startsWith("\xfe\xff")) return WithOffsetInUtf16(bytes, true, offsetMs);
  // UTF-8 and the single-byte code pages write ASCII as ASCII: the bytes are edited as they are.
  const std::size_t start = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
  // Both conversions go by length, so a NUL byte inside the file does not cut it short.
  const std::string edited = WithOffset(bytes.toStdString(), start, offsetMs);
  return QByteArray(edited.data(), qsizetype(edited.size()));
}
