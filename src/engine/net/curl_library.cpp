/*
 * Opens libcurl at run time and gathers its functions in a table of pointers. The first call of
 * Get fills the table and runs the global set-up; later calls return the same table. The set-up
 * comes before the table is handed out, so no caller can reach libcurl too early.
 */
#include "engine/net/curl_library.h"

#include "base/error.h"
#include "engine/system/shared_library.h"

namespace tobrin::engine {
namespace {

CurlLibrary Open() {
  const SharedLibrary library("libcurl.so.4");
  // The pointers start out without a value, so a member added to the struct needs its own Find
  // here.
  CurlLibrary curl;
  decltype(curl_global_init)* globalInit = nullptr;
  library.Find(globalInit, "curl_global_init");
  library.Find(curl.easyInit, "curl_easy_init");
  library.Find(curl.easyCleanup, "curl_easy_cleanup");
  library.Find(curl.easySetopt, "curl_easy_setopt");
  library.Find(curl.easyGetinfo, "curl_easy_getinfo");
  library.Find(curl.easyStrerror, "curl_easy_strerror");
  library.Find(curl.easyEscape, "curl_easy_escape");
  library.Find(curl.free, "curl_free");
  library.Find(curl.slistAppend, "curl_slist_append");
  library.Find(curl.slistFreeAll, "curl_slist_free_all");
  library.Find(curl.mimeInit, "curl_mime_init");
  library.Find(curl.mimeAddpart, "curl_mime_addpart");
  library.Find(curl.mimeName, "curl_mime_name");
  library.Find(curl.mimeData, "curl_mime_data");
  library.Find(curl.mimeFilename, "curl_mime_filename");
  library.Find(curl.mimeType, "curl_mime_type");
  library.Find(curl.mimeFree, "curl_mime_free");
  library.Find(curl.multiInit, "curl_multi_init");
  library.Find(curl.multiCleanup, "curl_multi_cleanup");
  library.Find(curl.multiAddHandle, "curl_multi_add_handle");
  library.Find(curl.multiRemoveHandle, "curl_multi_remove_handle");
  library.Find(curl.multiPerform, "curl_multi_perform");
  library.Find(curl.multiPoll, "curl_multi_poll");
  library.Find(curl.multiWakeup, "curl_multi_wakeup");
  library.Find(curl.multiInfoRead, "curl_multi_info_read");
  library.Find(curl.multiStrerror, "curl_multi_strerror");
  library.Find(curl.url, "curl_url");
  library.Find(curl.urlCleanup, "curl_url_cleanup");
  library.Find(curl.urlSet, "curl_url_set");
  library.Find(curl.urlGet, "curl_url_get");
  // Runs after the look-ups because a failure needs easyStrerror for its message.
  if (const CURLcode result = globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
    throw IoError(curl.easyStrerror(result));
  }
  return curl;
}

}  // namespace

const CurlLibrary& CurlLibrary::Get() {
  // Callers on several threads wait for one Open. If it throws, the static stays unset and the
  // next call tries again.
  static const CurlLibrary curl = Open();
  return curl;
}

}  // namespace tobrin::engine
