/*
 * Loads libcurl at run time and hands out its functions as a table of pointers. Curl() runs Load
 * once, which opens the library, resolves every symbol, initialises libcurl and only then
 * publishes the table. A failure at any step leaves the table pointer null with the reason in
 * error, and that answer stays for the rest of the run.
 */
#include "web/CurlLibrary.h"

#include <QLibrary>

namespace {

#ifdef Q_OS_WIN
constexpr char kLibraryName[] = "libcurl";  // the version is not part of a DLL's name
#else
// With the version, QLibrary looks for libcurl.so.4 on Linux, so the unversioned link of a
// development package is not needed.
constexpr char kLibraryName[] = "curl";
#endif
constexpr int kLibraryVersion = 4;  // libcurl's soname since 2006

template <typename Function>
bool Resolve(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
  return function != nullptr;
}

CurlLibrary Load() {
  // Never unloaded (a QLibrary going away leaves its library loaded):
  // transfers on other threads may still be in libcurl when the program ends.
  static QLibrary library(QString::fromLatin1(kLibraryName), kLibraryVersion);
  CurlLibrary loaded;
  if (!library.load()) {
    loaded.error =
        QStringLiteral("the HTTP client library could not be loaded: %1").arg(library.errorString());
    return loaded;
  }
  // Static, because the returned CurlLibrary only points to it.
  static CurlFunctions f;
  decltype(&::curl_global_init) globalInit = nullptr;
  // The chain stops at the first missing symbol, so the error string below is about that one.
  const bool resolved =
      Resolve(library, "curl_global_init", globalInit) && Resolve(library, "curl_easy_init", f.easyInit) &&
      Resolve(library, "curl_easy_setopt", f.easySetopt) &&
      Resolve(library, "curl_easy_perform", f.easyPerform) &&
      Resolve(library, "curl_easy_getinfo", f.easyGetinfo) &&
      Resolve(library, "curl_easy_strerror", f.easyStrerror) &&
      Resolve(library, "curl_easy_cleanup", f.easyCleanup) &&
      Resolve(library, "curl_slist_append", f.slistAppend) &&
      Resolve(library, "curl_slist_free_all", f.slistFreeAll) && Resolve(library, "curl_url", f.url) &&
      Resolve(library, "curl_url_set", f.urlSet) && Resolve(library, "curl_url_get", f.urlGet) &&
      Resolve(library, "curl_url_cleanup", f.urlCleanup) && Resolve(library, "curl_free", f.free);
  if (!resolved) {
    loaded.error = QStringLiteral("the HTTP client library is too old: %1").arg(library.errorString());
    return loaded;
  }
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.error = QStringLiteral("the HTTP client library could not be initialised");
    return loaded;
  }
  loaded.functions = &f;
  return loaded;
}

}  // namespace

const CurlLibrary& Curl() {
  // C++ initialises a local static once, and threads that call meanwhile wait for it.
  static const CurlLibrary library = Load();
  return library;
}
