/*
 * Decodes the raw bytes of X11 text properties and compares the result with the expected Unicode
 * text, first for compound text that switches character sets midway, then for three property types
 * that end at a NUL.
 */
#include "platform/X11TextProperty.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(X11TextProperty, CompoundText) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString expected;
  };
  // Characters of a set that is not decoded become U+FFFD, one per character: the four bytes 30 21
  // 30 22 of a two-byte set give two.
  const Case cases[] = {
      {"Latin-1 by default", "S\xf3lr\xfan H\xe6\xf0\tFj\xf6ri\xf0", u"Sólrún Hæð\tFjörið"_s},
      {"UTF-8 segment", "A \x1b%G\xd0\x9c\xd1\x83\xd0\xbc\xd0\xb8\xd0\xb9\x1b%@ - \xe9", u"A Мумий - é"_s},
      {"UTF-8 segment left open", "\x1b%G\xe5\x9d\x82\xe6\x9c\xac", u"坂本"_s},
      {"two-byte set, then ASCII again", "\x1b$(B\x30\x21\x30\x22\x1b(B - x", u"\uFFFD\uFFFD - x"_s},
      {"other right half, then Latin-1 again", "\x1b-F\xe1\xe2\x1b-A\xe1", u"\uFFFD\uFFFDá"_s},
      {"extended segment",
       "a\x1b%/1\x80\x89koi8-r\x02\xf0\xf2"
       "b",
       u"a\uFFFDb"_s},
      {"direction changes and stray controls",
       "\x9b"
       "1]ab\x9b]\x01\x85"
       "c",
       u"abc"_s},
      {"escape cut off at the end", "ab\x1b$", u"ab"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCompoundText(c.bytes), c.expected) << c.name;
}

TEST(X11TextProperty, TextEndsAtTheFirstNul) {
  // The explicit length carries the view past the NUL.
  EXPECT_EQ(DecodeX11Text(X11TextType::Utf8String, QByteArrayView("R\xc3\xb3s\0tail", 9)), u"Rós"_s);
  EXPECT_EQ(DecodeX11Text(X11TextType::String, QByteArrayView("R\xf3s\0tail", 8)), u"Rós"_s);
  EXPECT_EQ(DecodeX11Text(X11TextType::CompoundText, QByteArrayView("\x1b%GR\xc3\xb3s\0tail", 12)), u"Rós"_s);
}

}  // namespace
