#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A render that could not finish (markup beyond the parser's time or memory
// limits, or the parser helper missing). Callers treat it as a run-time error.
class RenderFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Markup as a browser shows it: a body whose innerHTML is set to markup, read
// back as innerText, as if the body were displayed with the default style
// sheet; and a page's links as document.links gives them. Lyrics are cut from
// this text, so it must break lines and keep spaces where a browser does.
// Parsing runs in a helper process under hard limits.
namespace HtmlDocument {

// innerText of a body whose innerHTML is `markup`, with CR LF line ends.
// Throws RenderFailure.
QString RenderInnerText(const QString& markup);

// The addresses of the page's <a href> and <area href> elements in document
// order, resolved against the first <base href> and the page's own address.
// `pageEncoding` is the encoding the page was decoded from (PageEncoding): as
// in a browser, the queries of its links are written in it.
// Throws RenderFailure.
QStringList Links(const QString& page, const QString& pageAddress, const QByteArray& pageEncoding = "UTF-8");

// Page bytes to text: BOM, then the charset of `contentType`, then a
// <meta> declaration in the first 1024 bytes or further on in the head,
// else windows-1252.
QString DecodePage(const QByteArray& bytes, const QByteArray& contentType = {});

// The encoding DecodePage decodes these bytes from, by its WHATWG name
// ("UTF-8", "windows-1252", "Shift_JIS", ...).
QByteArray PageEncoding(const QByteArray& bytes, const QByteArray& contentType = {});

}  // namespace HtmlDocument
