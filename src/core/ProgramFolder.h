#pragma once
#include <QString>

// The folder of the running program. Every program is built into one folder,
// and the tests into folders beside it.
QString ProgramFolder();
