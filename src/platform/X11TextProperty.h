#pragma once
#include <QByteArrayView>
#include <QString>

// Text held in an X property of format 8, by the property's type.
enum class X11TextType { Utf8String, String, CompoundText };

// The property's text up to its first NUL, as a C client would read it.
QString DecodeX11Text(X11TextType type, QByteArrayView bytes);

// COMPOUND_TEXT: ISO 8859-1 by default, with UTF-8 segments (ESC % G ... ESC % @)
// as Xlib writes them; characters of other designated sets, which we cannot
// map without their tables, each become U+FFFD.
QString DecodeCompoundText(QByteArrayView bytes);
