#pragma once
#include <QLoggingCategory>

// The network's trace: downloads that failed, and why, which the callers see
// only as a failed download. Off unless enabled
// (QT_LOGGING_RULES="cantavo.web.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWeb)
