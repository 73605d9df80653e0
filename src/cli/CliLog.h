#pragma once
#include <QLoggingCategory>

// The companion tool's trace: what it leaves unsaid on purpose. Off unless
// enabled (QT_LOGGING_RULES="cantavo.cli.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcCli)
