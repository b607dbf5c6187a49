#pragma once
/* One baseline JPEG image compressed by libjpeg behind a C boundary: the library's error
   exit jumps back into the C function that called it and never through a C++ frame.
   Each call answers 1 on success and 0 once the library reported an error; after an error
   the session is spent and JpegSessionError says why. The destination manager is the
   session's own: it hands the encoded bytes to the output callback 4096 at a time. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct JpegSession JpegSession;
/* Receives encoded bytes; answers 0 when it could not take them (the session then fails). */
typedef int (*JpegOutput)(void* context, const uint8_t* bytes, size_t count);

/* Null when no memory is left. */
JpegSession* JpegSessionCreate(void* context, JpegOutput output);
/* components: 3 for RGB samples, 1 for grey. Quality 1 to 100; tables are baseline. */
int JpegSessionStart(JpegSession* session, uint32_t width, uint32_t height, int components, int quality);
/* One row of width x components samples; 0 also when the image already has all its rows. */
int JpegSessionWriteRow(JpegSession* session, const uint8_t* row);
/* Ends the image; 0 when rows are missing or the output failed. */
int JpegSessionFinish(JpegSession* session);
const char* JpegSessionError(const JpegSession* session);
void JpegSessionDestroy(JpegSession* session);

#ifdef __cplusplus
}
#endif
