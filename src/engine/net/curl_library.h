#pragma once

#include <curl/curl.h>

#include "base/namespaces.h"

namespace tobrin::engine {

// The functions of libcurl that the transfers call. The library is opened by the first request, on the thread that
// runs the transfers, instead of with the program: it brings two dozen libraries of its own, for protocols and logins
// that the game never uses, and the first frame would wait for them (engine/system/shared_library.h).
struct CurlLibrary {
  // Opens it the first time, and sets it up for every thread; throws IoError when the system has none.
  static const CurlLibrary& Get();

  decltype(curl_easy_init)* easyInit;
  decltype(curl_easy_cleanup)* easyCleanup;
  decltype(curl_easy_setopt)* easySetopt;
  decltype(curl_easy_getinfo)* easyGetinfo;
  decltype(curl_easy_strerror)* easyStrerror;
  decltype(curl_easy_escape)* easyEscape;
  decltype(curl_free)* free;
  decltype(curl_slist_append)* slistAppend;
  decltype(curl_slist_free_all)* slistFreeAll;
  decltype(curl_mime_init)* mimeInit;
  decltype(curl_mime_addpart)* mimeAddpart;
  decltype(curl_mime_name)* mimeName;
  decltype(curl_mime_data)* mimeData;
  decltype(curl_mime_filename)* mimeFilename;
  decltype(curl_mime_type)* mimeType;
  decltype(curl_mime_free)* mimeFree;
  decltype(curl_multi_init)* multiInit;
  decltype(curl_multi_cleanup)* multiCleanup;
  decltype(curl_multi_add_handle)* multiAddHandle;
  decltype(curl_multi_remove_handle)* multiRemoveHandle;
  decltype(curl_multi_perform)* multiPerform;
  decltype(curl_multi_poll)* multiPoll;
  decltype(curl_multi_wakeup)* multiWakeup;
  decltype(curl_multi_info_read)* multiInfoRead;
  decltype(curl_multi_strerror)* multiStrerror;
  decltype(curl_url)* url;
  decltype(curl_url_cleanup)* urlCleanup;
  decltype(curl_url_set)* urlSet;
  decltype(curl_url_get)* urlGet;
};

}  // namespace tobrin::engine
