// The one SystemConfiguration call libcurl makes on macOS before it resolves
// a name (so that IPv4 literals map to IPv6 on NAT64 networks), declared from
// Apple's public API reference; SystemConfiguration.tbd beside this folder is
// its link stub.
#pragma once
#include <CoreFoundation/CFBase.h>

#ifdef __cplusplus
extern "C" {
#endif
typedef const struct __SCDynamicStore* SCDynamicStoreRef;

CFDictionaryRef SCDynamicStoreCopyProxies(SCDynamicStoreRef store);
#ifdef __cplusplus
}
#endif
