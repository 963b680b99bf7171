/*
 * Ties libcurl's global initialisation and cleanup to one object's lifetime.
 */
#include "download/curl_global.h"

#include <curl/curl.h>

CurlGlobal::CurlGlobal() : ok_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}

CurlGlobal::~CurlGlobal() { curl_global_cleanup(); }
