/*
 * Defines the extractors' logging category; its QtInfoMsg threshold keeps debug messages off by
 * default.
 */
#include "extractors/ExtractorsLog.h"

Q_LOGGING_CATEGORY(lcExtractors, "cantavo.extractors", QtInfoMsg)
