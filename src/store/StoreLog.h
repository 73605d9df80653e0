#pragma once
#include <QLoggingCategory>

// The lyrics store's and the settings store's trace: failures that the stores
// report by their answers alone. Off unless enabled
// (QT_LOGGING_RULES="cantavo.store.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcStore)
