/*
 * Debug messages stay off by default, as the threshold is info.
 */
#include "web/WebLog.h"

Q_LOGGING_CATEGORY(lcWeb, "cantavo.web", QtInfoMsg)
