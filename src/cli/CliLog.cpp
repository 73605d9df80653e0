/*
 * Sets info as the lowest level logged, so qCDebug lines stay silent by default.
 */
#include "cli/CliLog.h"

Q_LOGGING_CATEGORY(lcCli, "cantavo.cli", QtInfoMsg)
