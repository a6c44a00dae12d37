// The part of macOS's CoreFoundation that Abseil's time-zone lookup calls
// (the name of the default time zone), declared from Apple's public API
// reference: Zig has macOS's C library headers and stubs, not its
// frameworks'. CoreFoundation.tbd beside this folder is the matching link
// stub.
#pragma once
#include <CoreFoundation/CFBase.h>

#ifdef __cplusplus
extern "C" {
#endif
typedef uint32_t CFStringEncoding;
typedef const struct __CFString* CFStringRef;
typedef const struct __CFTimeZone* CFTimeZoneRef;
enum { kCFStringEncodingUTF8 = 0x08000100 };

CFTimeZoneRef CFTimeZoneCopyDefault(void);
CFStringRef CFTimeZoneGetName(CFTimeZoneRef tz);
CFIndex CFStringGetLength(CFStringRef string);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
#ifdef __cplusplus
}
#endif
