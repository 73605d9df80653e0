// A compact URL parser after the WHATWG URL standard, for the addresses that
// links on web pages hold: the special schemes (http, https, ftp, ws, wss,
// file) with an authority and a hierarchical path, other schemes with an
// opaque path (javascript:, mailto:), and relative references of every form.
// Where browsers differ in the characters they escape, it follows Chromium.
// The query of a special address is written in the page's encoding, as
// browsers write it. Left out, as pages hardly need them: compressing IPv6
// addresses and Windows drive letters in file URLs.
#include "html/UrlResolution.h"

#include "core/Ascii.h"
#include "html/LoneSurrogates.h"
#include "html/QueryEncoding.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

struct Url {
  QString scheme;
  bool hasAuthority = false;
  QString userinfo;  // escaped "user" or "user:password"
  QString host;      // serialised
  QString port;      // empty for none and for the scheme's default
  bool opaquePath = false;
  QStringList path;  // escaped segments; an opaque path is a single entry
  std::optional<QString> query;
  std::optional<QString> fragment;

  QString Serialize() const {
    QString out = scheme + QLatin1Char(':');
    if (hasAuthority) {
      out += QLatin1String("//");
      if (!userinfo.isEmpty()) out += userinfo + QLatin1Char('@');
      out += host;
      if (!port.isEmpty()) out += QLatin1Char(':') + port;
    } else if (!opaquePath && path.size() > 1 && path.first().isEmpty()) {
      out += QLatin1String("/.");  // so that a path starting "//" is not read back as an authority
    }
    if (opaquePath)
      out += path.value(0);
    else
      for (const QString& segment : path) out += QLatin1Char('/') + segment;
    if (query) out += QLatin1Char('?') + *query;
    if (fragment) out += QLatin1Char('#') + *fragment;
    return out;
  }
};

struct SpecialScheme {
  const char* name;
  const char* defaultPort;
};
constexpr SpecialScheme kSpecialSchemes[] = {
    {"ftp", "21"}, {"file", ""}, {"http", "80"}, {"https", "443"}, {"ws", "80"}, {"wss", "443"},
};

const SpecialScheme* FindSpecial(const QString& scheme) {
  for (const SpecialScheme& s : kSpecialSchemes)
    if (scheme == QLatin1String(s.name)) return &s;
  return nullptr;
}
bool IsSpecial(const QString& scheme) { return FindSpecial(scheme) != nullptr; }
bool IsFile(const QString& scheme) { return scheme == QLatin1String("file"); }

bool IsAsciiAlpha(QChar c) { return ascii::IsAlpha(c.unicode()); }
bool IsAsciiDigit(QChar c) { return ascii::IsDigit(c.unicode()); }

QString AsciiLower(QStringView text) {
  QString out = text.toString();
  for (QChar& c : out) c = QChar(ascii::ToLower(c.unicode()));
  return out;
}

// Characters escaped, beside controls and everything past "~", per part of
// the address.
enum class EscapeSet { Controls, Fragment, Query, SpecialQuery, Path, Userinfo };

const char* ExtraEscapes(EscapeSet set) {
  switch (set) {
    case EscapeSet::Controls:
      return "";
    case EscapeSet::Fragment:
      return " \"<>`";
    case EscapeSet::Query:
      return " \"#<>";
    case EscapeSet::SpecialQuery:
      return " \"#<>'";
    case EscapeSet::Path:
      return " \"#<>?`{}|^";
    case EscapeSet::Userinfo:
      return " \"#<>?`{}|^/:;=@[\\]";
  }
  return "";
}

// Escapes in UTF-8; escapes already present (and a stray "%") stay as written.
QString Escape(QStringView text, EscapeSet set) {
  return PercentEncode(WithLoneSurrogatesReplaced(text.toString()).toUtf8(), ExtraEscapes(set));
}

// What browsers do to an address before parsing it.
QString Prepass(const QString& input) {
  qsizetype begin = 0;
  qsizetype end = input.size();
  while (begin < end && input[begin].unicode() <= 0x20) ++begin;
  while (end > begin && input[end - 1].unicode() <= 0x20) --end;
  QString out;
  out.reserve(end - begin);
  for (qsizetype i = begin; i < end; ++i)
    if (input[i] != u'\t' && input[i] != u'\n' && input[i] != u'\r') out += input[i];
  return out;
}

// In a special address "\" is "/", up to where a query or fragment starts.
QString WithSlashes(QString text) {
  for (QChar& c : text) {
    if (c == u'?' || c == u'#') break;
    if (c == u'\\') c = u'/';
  }
  return text;
}

// The position of the ":" that ends a scheme at the start, or -1.
qsizetype SchemeEnd(QStringView text) {
  if (text.isEmpty() || !IsAsciiAlpha(text[0])) return -1;
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u':') return i;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return -1;
  }
  return -1;
}

bool IsSingleDot(QStringView s) { return s == u"." || s.compare(u"%2e", Qt::CaseInsensitive) == 0; }
bool IsDoubleDot(QStringView s) {
  return s == u".." || s.compare(u".%2e", Qt::CaseInsensitive) == 0 ||
         s.compare(u"%2e.", Qt::CaseInsensitive) == 0 || s.compare(u"%2e%2e", Qt::CaseInsensitive) == 0;
}

void AppendSegments(QStringList& segments, QStringView path) {
  const QList<QStringView> pieces = path.split(u'/');
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    if (IsDoubleDot(pieces[i])) {
      if (!segments.isEmpty()) segments.removeLast();
      if (last) segments.append(QString());
    } else if (IsSingleDot(pieces[i])) {
      if (last) segments.append(QString());
    } else {
      segments.append(Escape(pieces[i], EscapeSet::Path));
    }
  }
}

// `text` starts at "?" or "#", or is empty. The query of a special address
// is written in `encoding`, the page's (Chromium's choice, for ws: and wss:
// too); any other in UTF-8.
void ParseQueryAndFragment(Url& url, QStringView text, const QByteArray& encoding) {
  if (text.startsWith(u'?')) {
    const qsizetype hash = text.indexOf(u'#');
    const QStringView query = hash < 0 ? text.sliced(1) : text.sliced(1, hash - 1);
    url.query = IsSpecial(url.scheme) ? EncodeQuery(query, encoding, ExtraEscapes(EscapeSet::SpecialQuery))
                                      : Escape(query, EscapeSet::Query);
    text = hash < 0 ? QStringView() : text.sliced(hash);
  }
  if (text.startsWith(u'#')) url.fragment = Escape(text.sliced(1), EscapeSet::Fragment);
}

// Path, query and fragment. A path that does not start with "/" continues
// the segments already in url.path.
void ParsePathQueryAndFragment(Url& url, QStringView text, const QByteArray& encoding) {
  qsizetype end = 0;
  while (end < text.size() && text[end] != u'?' && text[end] != u'#') ++end;
  QStringView path = text.first(end);
  const bool absolute = path.startsWith(u'/');
  if (absolute) path = path.sliced(1);
  if (absolute || !path.isEmpty() || IsSpecial(url.scheme)) AppendSegments(url.path, path);
  ParseQueryAndFragment(url, text.sliced(end), encoding);
}

void ParseOpaquePath(Url& url, QStringView text) {
  qsizetype end = 0;
  while (end < text.size() && text[end] != u'?' && text[end] != u'#') ++end;
  url.opaquePath = true;
  url.path = QStringList{Escape(text.first(end), EscapeSet::Controls)};
  ParseQueryAndFragment(url, text.sliced(end), "UTF-8");
}

int DigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return 16;
}

// One part of a dotted IPv4 address: decimal, 0x hexadecimal or 0 octal.
std::optional<quint64> ParseIpv4Number(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    radix = 16;
    text = text.sliced(2);
  } else if (text.size() >= 2 && text[0] == u'0') {
    radix = 8;
    text = text.sliced(1);
  }
  quint64 value = 0;
  for (const QChar c : text) {
    const int digit = DigitValue(c);
    if (digit >= radix) return std::nullopt;
    // Anything past 32 bits is too big either way; stop growing before it overflows.
    value = std::min<quint64>(value * quint64(radix) + quint64(digit), 0x100000000ull);
  }
  return value;
}

// A host whose last label is a number is an IPv4 address, written in any of
// the forms browsers accept ("127.1", "0x7f.0.0.1", "2130706433").
bool EndsInNumber(QStringView host) {
  QList<QStringView> labels = host.split(u'.');
  if (labels.last().isEmpty()) {
    if (labels.size() == 1) return false;
    labels.removeLast();
  }
  const QStringView last = labels.last();
  if (!last.isEmpty() && std::all_of(last.begin(), last.end(), IsAsciiDigit)) return true;
  return ParseIpv4Number(last).has_value();
}

std::optional<QString> ParseIpv4(QStringView host) {
  QList<QStringView> labels = host.split(u'.');
  if (labels.last().isEmpty() && labels.size() > 1) labels.removeLast();
  if (labels.size() > 4) return std::nullopt;
  QList<quint64> numbers;
  for (const QStringView label : labels) {
    const std::optional<quint64> n = ParseIpv4Number(label);
    if (!n) return std::nullopt;
    numbers.append(*n);
  }
  for (qsizetype i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  if (numbers.last() >= (quint64(1) << (8 * (5 - numbers.size())))) return std::nullopt;
  quint64 address = numbers.last();
  for (qsizetype i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return QStringLiteral("%1.%2.%3.%4")
      .arg((address >> 24) & 255)
      .arg((address >> 16) & 255)
      .arg((address >> 8) & 255)
      .arg(address & 255);
}

std::optional<QString> ParseIpv6Literal(QStringView host) {
  if (host.size() < 3 || !host.endsWith(u']')) return std::nullopt;
  for (const QChar c : host.sliced(1, host.size() - 2))
    if (DigitValue(c) > 15 && c != u':' && c != u'.') return std::nullopt;
  return AsciiLower(host);
}

bool IsForbiddenHostChar(QChar c) {
  return c.unicode() == 0 || c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'#' || c == u'/' ||
         c == u':' || c == u'<' || c == u'>' || c == u'?' || c == u'@' || c == u'[' || c == u'\\' ||
         c == u']' || c == u'^' || c == u'|';
}
bool IsForbiddenDomainChar(QChar c) {
  return IsForbiddenHostChar(c) || c.unicode() < 0x20 || c == u'%' || c.unicode() == 0x7F;
}

// The host of a special address: unescaped, international names in their
// ASCII form, lower case; IPv4 addresses in dotted decimal.
std::optional<QString> ParseDomain(QStringView text) {
  if (text.startsWith(u'[')) return ParseIpv6Literal(text);
  const QString domain = QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
  if (domain.contains(QChar::ReplacementCharacter)) return std::nullopt;
  const bool ascii = std::all_of(domain.begin(), domain.end(), [](QChar c) { return c.unicode() < 0x80; });
  const QString ace = ascii ? AsciiLower(domain) : QString::fromLatin1(QUrl::toAce(domain));
  if (ace.isEmpty() && !domain.isEmpty()) return std::nullopt;
  if (std::any_of(ace.begin(), ace.end(), IsForbiddenDomainChar)) return std::nullopt;
  if (!ace.isEmpty() && EndsInNumber(ace)) return ParseIpv4(ace);
  return ace;
}

// The host of any other address, kept as written but for escaped controls.
std::optional<QString> ParseOpaqueHost(QStringView text) {
  if (text.startsWith(u'[')) return ParseIpv6Literal(text);
  if (std::any_of(text.begin(), text.end(), IsForbiddenHostChar)) return std::nullopt;
  return Escape(text, EscapeSet::Controls);
}

// `text` starts just after the slashes of "//"; the authority runs to the
// first "/", "?" or "#", and the path, query and fragment follow.
bool ParseAuthority(Url& url, QStringView text, const QByteArray& encoding) {
  qsizetype end = 0;
  while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#') ++end;
  QStringView authority = text.first(end);
  url.hasAuthority = true;

  if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
    const QStringView userinfo = authority.first(at);
    authority = authority.sliced(at + 1);
    if (authority.isEmpty()) return false;
    const qsizetype colon = userinfo.indexOf(u':');
    url.userinfo = Escape(colon < 0 ? userinfo : userinfo.first(colon), EscapeSet::Userinfo);
    if (colon >= 0 && colon + 1 < userinfo.size())
      url.userinfo += QLatin1Char(':') + Escape(userinfo.sliced(colon + 1), EscapeSet::Userinfo);
  }

  QStringView hostText = authority;
  QStringView portText;
  bool hasPort = false;
  if (authority.startsWith(u'[')) {
    const qsizetype close = authority.indexOf(u']');
    if (close < 0) return false;
    hostText = authority.first(close + 1);
    const QStringView after = authority.sliced(close + 1);
    if (!after.isEmpty()) {
      if (after[0] != u':') return false;
      portText = after.sliced(1);
      hasPort = true;
    }
  } else if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) {
    hostText = authority.first(colon);
    portText = authority.sliced(colon + 1);
    hasPort = true;
  }

  const bool special = IsSpecial(url.scheme);
  std::optional<QString> host = special ? ParseDomain(hostText) : ParseOpaqueHost(hostText);
  if (!host) return false;
  if (IsFile(url.scheme)) {
    if (hasPort) return false;
    if (*host == QLatin1String("localhost")) host->clear();
  } else if (host->isEmpty() && (special || hasPort || !url.userinfo.isEmpty())) {
    return false;
  }
  url.host = *host;

  if (!portText.isEmpty()) {
    if (!std::all_of(portText.begin(), portText.end(), IsAsciiDigit)) return false;
    while (portText.size() > 1 && portText[0] == u'0') portText = portText.sliced(1);
    const int port = portText.size() <= 5 ? portText.toInt() : 65536;
    if (port > 65535) return false;
    const QString canonical = QString::number(port);
    const SpecialScheme* scheme = FindSpecial(url.scheme);
    if (!scheme || canonical != QLatin1String(scheme->defaultPort)) url.port = canonical;
  }

  ParsePathQueryAndFragment(url, text.sliced(end), encoding);
  return true;
}

std::optional<Url> ParseRelative(QStringView reference, const Url& base, const QByteArray& encoding) {
  Url url;
  url.scheme = base.scheme;
  if (reference.startsWith(u"//")) {
    // Special addresses take any number of slashes before the host.
    if (IsSpecial(url.scheme) && !IsFile(url.scheme))
      while (reference.startsWith(u'/')) reference = reference.sliced(1);
    else
      reference = reference.sliced(2);
    if (!ParseAuthority(url, reference, encoding)) return std::nullopt;
    return url;
  }
  url.hasAuthority = base.hasAuthority;
  url.userinfo = base.userinfo;
  url.host = base.host;
  url.port = base.port;
  if (reference.startsWith(u'/')) {
    ParsePathQueryAndFragment(url, reference, encoding);
    return url;
  }
  url.path = base.path;
  url.query = base.query;
  if (reference.startsWith(u'#')) {
    url.fragment = Escape(reference.sliced(1), EscapeSet::Fragment);
  } else if (reference.startsWith(u'?')) {
    ParseQueryAndFragment(url, reference, encoding);
  } else if (!reference.isEmpty()) {
    url.query.reset();
    if (!url.path.isEmpty()) url.path.removeLast();
    ParsePathQueryAndFragment(url, reference, encoding);
  }
  return url;
}

// `input` has been through the pre-pass; `base` is null for none.
std::optional<Url> Parse(const QString& input, const Url* base, const QByteArray& encoding) {
  const qsizetype colon = SchemeEnd(input);
  if (colon < 0) {
    if (!base) return std::nullopt;
    if (base->opaquePath) {
      if (!input.startsWith(u'#')) return std::nullopt;
      Url url = *base;
      url.fragment = Escape(QStringView(input).sliced(1), EscapeSet::Fragment);
      return url;
    }
    return ParseRelative(IsSpecial(base->scheme) ? WithSlashes(input) : input, *base, encoding);
  }

  Url url;
  url.scheme = AsciiLower(QStringView(input).first(colon));
  QString rest = input.sliced(colon + 1);
  if (IsSpecial(url.scheme)) {
    rest = WithSlashes(rest);
    // "http:page.html" on an http page is a relative reference, as browsers read it.
    if (base && base->scheme == url.scheme) return ParseRelative(rest, *base, encoding);
    QStringView afterScheme = rest;
    if (IsFile(url.scheme)) {
      if (afterScheme.startsWith(u"//")) {
        if (!ParseAuthority(url, afterScheme.sliced(2), encoding)) return std::nullopt;
      } else {
        url.hasAuthority = true;
        ParsePathQueryAndFragment(url, afterScheme, encoding);
      }
      return url;
    }
    while (afterScheme.startsWith(u'/')) afterScheme = afterScheme.sliced(1);
    if (!ParseAuthority(url, afterScheme, encoding)) return std::nullopt;
    return url;
  }
  if (rest.startsWith(u"//")) {
    if (!ParseAuthority(url, QStringView(rest).sliced(2), encoding)) return std::nullopt;
  } else if (rest.startsWith(u'/')) {
    ParsePathQueryAndFragment(url, rest, encoding);
  } else {
    ParseOpaquePath(url, rest);
  }
  return url;
}

}  // namespace

std::optional<QString> ResolveUrl(const QString& reference,
                                  const QString& base,
                                  const QByteArray& pageEncoding) {
  // The base is an address already: its query, if not ASCII, reads as UTF-8.
  const std::optional<Url> baseUrl = Parse(Prepass(base), nullptr, "UTF-8");
  const std::optional<Url> url = Parse(Prepass(reference), baseUrl ? &*baseUrl : nullptr, pageEncoding);
  if (!url) return std::nullopt;
  return url->Serialize();
}
