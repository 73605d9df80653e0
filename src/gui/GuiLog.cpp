/*
 * Defines the lcGui category, with debug messages off by default.
 */
#include "gui/GuiLog.h"

Q_LOGGING_CATEGORY(lcGui, "cantavo.gui", QtInfoMsg)
