#pragma once
// The functions of libcurl that the HTTP component uses, taken from the library when the first
// transfer starts. A run that makes no transfer never loads libcurl and the thirty-odd libraries
// it brings with it (TLS, Kerberos, LDAP, SSH, IDN), whose loading was a large part of the
// program's start; the first web login loads them.
#include <curl/curl.h>

#include "core/sysutils.h"

#define PL_CURL_FUNCTIONS(X)                                                                       \
    X(global_init) X(multi_init) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)       \
    X(multi_poll) X(multi_info_read) X(easy_init) X(easy_cleanup) X(easy_strerror) X(free)         \
    X(slist_append) X(slist_free_all) X(url) X(url_set) X(url_get) X(url_cleanup)

struct CurlApi {
#define PL_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    PL_CURL_FUNCTIONS(PL_CURL_POINTER)
#undef PL_CURL_POINTER
    // Variadic in the library: named here by the argument types the component passes.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
};

// The functions, loaded and the library set up (curl_global_init) on the first call; nullptr,
// with why set, when the library or one of its functions cannot be had.
const CurlApi* LoadCurl(String& why);
