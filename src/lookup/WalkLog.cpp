/*
 * Defines the logging category behind the walk's trace.
 */
#include "lookup/WalkLog.h"

// With QtInfoMsg as the threshold, qCDebug stays silent by default.
Q_LOGGING_CATEGORY(lcWalk, "cantavo.walk", QtInfoMsg)
