// CoreFoundation's base types and CFRelease, declared from Apple's public
// API reference for the few framework calls the darwin builds' libraries
// make (see CFTimeZone.h).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
typedef long CFIndex;
typedef unsigned char Boolean;
typedef const void* CFTypeRef;
typedef const struct __CFDictionary* CFDictionaryRef;

void CFRelease(CFTypeRef cf);
#ifdef __cplusplus
}
#endif
