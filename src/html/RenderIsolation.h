#pragma once
// Runs the parser engine in the cantavo-render helper process, which caps its
// own memory and processor time and can do nothing but parse (see
// render/Sandbox.h); the caller also bounds the wall-clock time.
// A page that the parser cannot finish within those limits costs one failed
// render, never a crash or a hang of the program.
#include "html/engine/LinkScan.h"

#include <QString>

// innerText of a body whose innerHTML is `markup`, with CR LF line ends.
// Throws RenderFailure on a time-out, the memory cap, a crash of the helper,
// or a missing helper.
QString RenderInnerTextIsolated(const QString& markup);

// The raw link list of `page` (see render::ScanLinks). Throws RenderFailure
// as RenderInnerTextIsolated does.
render::RawLinks ScanLinksIsolated(const QString& page);
