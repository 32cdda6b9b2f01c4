/*
 * Resolves libcurl's functions at first use into one static table and caches the outcome, so every
 * later call returns the same table or repeats the same failure text without loading again.
 */
#include "curlapi.h"

#include <dlfcn.h>

const CurlApi* LoadCurl(String& why)
{
    static CurlApi api;
    static bool tried = false;
    static String failure;
    if (!tried) {
        // Set before loading, so a failed load is never retried.
        tried = true;
        // The name of libcurl's library (ABI 4) on every system that packages it; loaded for good.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            failure = String("libcurl cannot be loaded: ") + (e ? e : "unknown error");
        }
        auto find = [&](auto& f, const char* name) {
            // Once a step fails, later lookups are skipped, so the failure text names the first
            // function that is missing.
            if (!lib || !failure.empty())
                return;
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
            if (!f)
                failure = String("libcurl lacks ") + name;
        };
#define PL_CURL_FIND(name) find(api.name, "curl_" #name);
        PL_CURL_FUNCTIONS(PL_CURL_FIND)
#undef PL_CURL_FIND
        find(api.easy_setopt, "curl_easy_setopt");
        find(api.easy_getinfo, "curl_easy_getinfo");
        if (failure.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            failure = "libcurl could not be set up";
    }
    if (!failure.empty()) {
        why = failure;
        return nullptr;
    }
    return &api;
}
