/*
 * Defines the log category that the HTML sources share.
 */
#include "html/HtmlLog.h"

// QtInfoMsg as the default threshold keeps qCDebug output off.
Q_LOGGING_CATEGORY(lcHtml, "cantavo.html", QtInfoMsg)
