#pragma once
// The folder that holds the single-copy lock and socket: the user's runtime
// folder, else a folder of the user's own in the temp folder.
#include <QString>

// The toolkit's runtime folder ($XDG_RUNTIME_DIR, or its fallback in the temp
// folder). When it gives none (the fallback is taken by another user, or
// cannot be made), "cantavo-UID" in the temp folder, made with mode 0700; ""
// (said on standard error) when that one is not the user's own folder either.
QString SingleInstanceFolder();
