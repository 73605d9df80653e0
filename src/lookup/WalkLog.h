#pragma once
#include <QLoggingCategory>

// The result walk's trace: errors that a walk step or the results page let
// escape, and walks cut short by their cancellation. Off unless enabled
// (QT_LOGGING_RULES="cantavo.walk.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWalk)
