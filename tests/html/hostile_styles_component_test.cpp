// Style sheets made to cost a render as much as they can, through the real
// helper process with its memory and processor limits: each must come back
// rendered, its lyrics shown, never as a render failure. A sheet too costly
// to apply leaves the text as the default styles show it.
#include "html/HtmlDocument.h"
#include "html/RenderIsolation.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string NestedDivs(std::size_t depth) {
  return Repeat("<div>", depth) + "deep" + Repeat("</div>", depth);
}

TEST(HostileStyles, EverySheetRendersWithinTheHelpersLimits) {
  constexpr std::size_t kTenMiB = 10u << 20;
  std::string manyRules;
  for (int i = 0; i < 100'000; ++i) manyRules += ".r" + std::to_string(i) + " p{display:none}\n";
  struct Hostile {
    const char* what;
    std::string sheet;
    std::string body = "<p>the lyrics</p>";
  };
  const Hostile hostile[] = {
      {"100,000 rules", manyRules},
      {"a 10 MiB selector list", Repeat(".a, ", kTenMiB / 4) + ".b{display:none}"},
      {"a 10 MiB sheet of rules", Repeat("div p span b{display:block}", kTenMiB / 27)},
      {"a 10 MiB declaration block", "p{" + Repeat("display:block;", kTenMiB / 14) + "}"},
      {"a 10 MiB comment, never closed", "/*" + std::string(kTenMiB, 'x')},
      {"blocks opened 1,000,000 deep", Repeat("{[(", 1'000'000)},
      {"@media nested 100,000 deep", Repeat("@media screen{", 100'000) + "p{display:none}"},
      {":not() nested 10,000 deep", Repeat(":not(", 10'000) + ".x" + Repeat(")", 10'000) + "{display:none}"},
      {"a :not() chain of 100,000", "p" + Repeat(":not(.x)", 100'000) + "{display:block}"},
      {"10,000 descendant compounds", Repeat("div ", 10'000) + "p{display:none}"},
      {"descendant chains over markup 20,000 deep", Repeat("div ", 30) + "i{display:none}",
       NestedDivs(20'000) + "<p>the lyrics</p>" + Repeat("<i>x</i>", 2'000)},
      {"sibling chains over 20,000 siblings", Repeat("b ~ ", 30) + "i{display:none}",
       Repeat("<b>x</b>", 20'000) + "<p>the lyrics</p>"},
      {"structural pseudo-classes over 20,000 siblings",
       "b:nth-last-of-type(3n+1):only-of-type{display:none}",
       Repeat("<b>x</b>", 20'000) + "<p>the lyrics</p>"},
  };
  for (const Hostile& h : hostile) {
    const std::string markup = "<style>" + h.sheet + "</style>" + h.body;
    QString text;
    try {
      text = RenderInnerTextIsolated(QString::fromStdString(markup));
    } catch (const RenderFailure& failure) {
      ADD_FAILURE() << h.what << ": " << failure.what();
      continue;
    }
    EXPECT_TRUE(text.contains(QLatin1String("the lyrics"))) << h.what;
  }
  // In a style attribute too.
  const QString attribute = QString::fromStdString(
      "<p style=\"" + Repeat("display:none;display:block;", kTenMiB / 27) + "\">the lyrics</p>");
  EXPECT_EQ(RenderInnerTextIsolated(attribute), QLatin1String("the lyrics"));
}

}  // namespace
