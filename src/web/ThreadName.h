#pragma once
// Names the calling thread where the system lists threads (top -H shows at
// most 15 characters) and for Qt. Pooled threads start under a name of Qt's
// own; each job names the thread it runs on after its pool.
void NameThisThread(const char* name);
