#pragma once
#include <QLoggingCategory>

// The window's trace: the message boxes it shows, title and text. Off unless
// enabled (QT_LOGGING_RULES="cantavo.gui.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcGui)
