/*
 * Compresses one image with libjpeg and passes the stream to a callback. The order is create,
 * start, one call per row, finish, destroy, and a session serves one image. Start, row and finish
 * calls each set the jump target anew, because the error exit must land in a function that is
 * still on the stack. Encoded bytes gather in one buffer, which goes out when full and once more
 * at the end.
 */
#include "writers/raster/JpegSession.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

enum { kBufferBytes = 4096 };

struct JpegSession {
  struct jpeg_compress_struct compressor;
  struct jpeg_error_mgr errors;
  struct jpeg_destination_mgr destination;
  JOCTET* buffer;
  jmp_buf recovery;
  int created;
  int spent;
  void* context;
  JpegOutput output;
  int outputFailed;
  char message[JMSG_LENGTH_MAX];
};

static JpegSession* SessionOf(j_common_ptr compressor) { return (JpegSession*)compressor->client_data; }

/* The library's error exit: keep its message and return to the call that began the work. */
static void ExitToRecovery(j_common_ptr compressor) {
  JpegSession* session = SessionOf(compressor);
  (*compressor->err->format_message)(compressor, session->message);
  longjmp(session->recovery, 1);
}

/* Warnings and traces are not printed. */
static void DropMessage(j_common_ptr compressor) { (void)compressor; }

static void Hand(JpegSession* session, size_t count) {
  /* After a refusal the rest of the stream is dropped while the library runs on; JpegSessionFinish
     reports the failure. */
  if (count == 0 || session->outputFailed) return;
  if (!session->output(session->context, session->buffer, count)) session->outputFailed = 1;
}

static void InitDestination(j_compress_ptr compressor) {
  JpegSession* session = SessionOf((j_common_ptr)compressor);
  /* Image-pool memory belongs to the library, which frees it when the image is finished or
     destroyed. */
  session->buffer = (JOCTET*)(*compressor->mem->alloc_small)((j_common_ptr)compressor, JPOOL_IMAGE, kBufferBytes);
  session->destination.next_output_byte = session->buffer;
  session->destination.free_in_buffer = kBufferBytes;
}

static boolean EmptyDestination(j_compress_ptr compressor) {
  JpegSession* session = SessionOf((j_common_ptr)compressor);
  /* The library calls this when the buffer is full, so all 4096 bytes go out whatever
     free_in_buffer says. */
  Hand(session, kBufferBytes);
  session->destination.next_output_byte = session->buffer;
  session->destination.free_in_buffer = kBufferBytes;
  return TRUE;
}

static void TerminateDestination(j_compress_ptr compressor) {
  JpegSession* session = SessionOf((j_common_ptr)compressor);
  /* Hands over just the filled part: with 4000 bytes free, 96 go out. */
  Hand(session, kBufferBytes - session->destination.free_in_buffer);
}

static void Release(JpegSession* session) {
  /* The flag lets both finish and destroy release the session without destroying the library's
     state twice. */
  if (session->created) jpeg_destroy_compress(&session->compressor);
  session->created = 0;
}

/* After an error: the library's state is freed and the session takes no more work. */
static int Spend(JpegSession* session) {
  Release(session);
  session->spent = 1;
  return 0;
}

JpegSession* JpegSessionCreate(void* context, JpegOutput output) {
  /* Zeroed memory makes the flags false and the message empty, so a session can be destroyed or
     asked for its error before it starts. */
  JpegSession* session = (JpegSession*)calloc(1, sizeof(JpegSession));
  if (session == NULL) return NULL;
  session->context = context;
  session->output = output;
  return session;
}

int JpegSessionStart(JpegSession* session, uint32_t width, uint32_t height, int components, int quality) {
  if (session->spent || session->created) {
    strcpy(session->message, "the session has already been used");
    return Spend(session);
  }
  session->compressor.err = jpeg_std_error(&session->errors);
  session->errors.error_exit = ExitToRecovery;
  session->errors.output_message = DropMessage;
  if (setjmp(session->recovery)) return Spend(session);
  jpeg_create_compress(&session->compressor);
  session->created = 1;
  session->compressor.client_data = session;
  session->destination.init_destination = InitDestination;
  session->destination.empty_output_buffer = EmptyDestination;
  session->destination.term_destination = TerminateDestination;
  session->compressor.dest = &session->destination;
  session->compressor.image_width = width;
  session->compressor.image_height = height;
  session->compressor.input_components = components;
  session->compressor.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  /* The defaults depend on in_color_space, so that has to be set first. */
  jpeg_set_defaults(&session->compressor);
  jpeg_default_colorspace(&session->compressor);
  session->compressor.data_precision = 8;
  /* TRUE holds the quantisation values to 255, as baseline requires. */
  jpeg_set_quality(&session->compressor, quality, TRUE);
  jpeg_start_compress(&session->compressor, TRUE);
  return 1;
}

int JpegSessionWriteRow(JpegSession* session, const uint8_t* row) {
  if (!session->created) return 0;
  if (setjmp(session->recovery)) return Spend(session);
  JSAMPROW rows[1] = {(JSAMPROW)row};
  /* Past the last row the library takes nothing and merely warns, so this answers 0 with no
     message and the session can still be finished. */
  return jpeg_write_scanlines(&session->compressor, rows, 1) == 1;
}

int JpegSessionFinish(JpegSession* session) {
  if (!session->created) return 0;
  if (setjmp(session->recovery)) return Spend(session);
  jpeg_finish_compress(&session->compressor);
  Release(session);
  session->spent = 1;
  /* Checked after jpeg_finish_compress because that call still hands out the final bytes. */
  if (session->outputFailed) strcpy(session->message, "the output did not take the encoded bytes");
  return !session->outputFailed;
}

const char* JpegSessionError(const JpegSession* session) { return session->message; }

void JpegSessionDestroy(JpegSession* session) {
  if (session == NULL) return;
  Release(session);
  free(session);
}
