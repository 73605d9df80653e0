#pragma once
#include <QLoggingCategory>

// The extractors' trace: why an extractor reported NotFound, errors caught on
// the way included. Off unless enabled
// (QT_LOGGING_RULES="cantavo.extractors.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcExtractors)
