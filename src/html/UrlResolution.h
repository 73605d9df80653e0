#pragma once
// Link targets made absolute the way browsers make them, so that a page's
// links read as the browser's document.links would give them.
#include <QByteArray>
#include <QString>
#include <optional>

// `reference` (an href as written) resolved against the absolute address
// `base`, in a browser's serialisation: scheme and host in lower case, the
// default port dropped, dot segments removed, spaces and non-ASCII characters
// percent-encoded in UTF-8, but for the query of an http, https, ws, wss, ftp
// or file address, which is written in `pageEncoding`, the encoding of the
// page that holds the reference (see EncodeQuery). nullopt when the reference
// does not resolve (for example a relative reference when `base` is not an
// absolute address).
std::optional<QString> ResolveUrl(const QString& reference,
                                  const QString& base,
                                  const QByteArray& pageEncoding = "UTF-8");
