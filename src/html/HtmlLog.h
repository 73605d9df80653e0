#pragma once
// The trace of the web-standards room: which encoding a page was read in and
// why, links that do not resolve, renders that fail. Debug messages only,
// silent unless QT_LOGGING_RULES="cantavo.html.debug=true" turns them on.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHtml)
