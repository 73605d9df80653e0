// Our page decoding and link resolution against a real browser that loads the
// same bytes over loopback from the fixture server, as a user's browser would
// load the page: the encoding it settles on, the text it shows and the
// addresses its links go to. Chromium runs once per case.
#include "html/HeadlessChromium.h"
#include "html/HtmlDocument.h"
#include "html/PageDecoding.h"
#include "support/FixtureWeb.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

struct OracleCase {
  const char* file;     // in tests/fixtures/web/faults.test
  const char* charset;  // sent in the Content-Type header; none when empty
};

std::string WithLineFeeds(QString text) {
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).toStdString();
}

TEST(PageEncodingOracle, EncodingTextAndLinksAgreeWithChromium) {
  const OracleCase cases[] = {
      // The declaration comes after a long style and script in the head.
      {"late-meta.html", ""},
      // A header charset leaves no say to any <meta>.
      {"late-meta.html", "windows-1252"},
      // Links whose queries are written in the page's legacy encoding.
      {"legacy-links.html", ""},
      {"legacy-links-sjis.html", ""},
  };
  const FixtureWeb web;
  for (const OracleCase& c : cases) {
    const QString file = QLatin1String(c.file);
    const QByteArray charset(c.charset);
    const QString path =
        charset.isEmpty() ? u'/' + file : QStringLiteral("/__charset/%1/%2").arg(c.charset, file);
    const QString address = web.UrlFor(QStringLiteral("faults.test"), path);
    const QJsonObject chromium = headless_chromium::LoadPageReport(address).toObject();

    const QByteArray bytes = FixtureWebBytes(QStringLiteral("faults.test/") + file);
    const QByteArray contentType =
        charset.isEmpty() ? QByteArray("text/html") : "text/html; charset=" + charset;
    const QByteArray encoding = PageDecoding::SniffPageEncoding(bytes, contentType).name;
    EXPECT_EQ(encoding.toStdString(), chromium[QLatin1String("encoding")].toString().toStdString())
        << address.toStdString();

    const QString page = HtmlDocument::DecodePage(bytes, contentType);
    EXPECT_EQ(WithLineFeeds(HtmlDocument::RenderInnerText(page)),
              WithLineFeeds(chromium[QLatin1String("text")].toString()))
        << address.toStdString();

    QStringList links;
    for (const QJsonValue& link : chromium[QLatin1String("links")].toArray()) links.append(link.toString());
    EXPECT_EQ(HtmlDocument::Links(page, address, encoding).join(u'\n').toStdString(),
              links.join(u'\n').toStdString())
        << address.toStdString();
  }
}

}  // namespace
