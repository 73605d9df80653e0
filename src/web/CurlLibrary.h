#pragma once
// libcurl, loaded on the first download rather than with the program. With
// the TLS, Kerberos, LDAP and SSH libraries it brings, it is over a third of
// the libraries the window would otherwise load and bind before its first
// paint, for a window that may never download at all. Loaded privately, so
// that its libraries stay out of the program's own symbol lookups.
#include <curl/curl.h>
#include <QString>

// The libcurl functions this program calls.
struct CurlFunctions {
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_perform) easyPerform;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) urlSet;
  decltype(&::curl_url_get) urlGet;
  decltype(&::curl_url_cleanup) urlCleanup;
  decltype(&::curl_free) free;
};

struct CurlLibrary {
  const CurlFunctions* functions = nullptr;  // null when libcurl could not be loaded
  QString error;                             // why not, for people
};

// Loads and initialises libcurl on the first call, from whichever thread
// makes it; later calls return the same answer at once.
const CurlLibrary& Curl();
