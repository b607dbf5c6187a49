/*
 * Decodes a JPEG held in memory into interleaved 8-bit samples, one row after another. A library
 * error does not end the process: it jumps back into DecodeJpeg, which destroys the reader and
 * returns an empty result.
 */
#include "writers/pclxl/JpegDecoding.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace xltest {
namespace {

struct Errors {
  // Must stay the first member: Refuse casts the library's pointer to this manager back to the
  // whole Errors.
  jpeg_error_mgr manager{};
  std::jmp_buf back;
};

[[noreturn]] void Refuse(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->back, 1); }

}  // namespace

DecodedJpeg DecodeJpeg(const std::vector<uint8_t>& stream) {
  jpeg_decompress_struct reader{};
  Errors errors;
  reader.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = Refuse;
  DecodedJpeg decoded;
  if (setjmp(errors.back) != 0) {
    jpeg_destroy_decompress(&reader);
    return {};
  }
  jpeg_create_decompress(&reader);
  jpeg_mem_src(&reader, stream.data(), static_cast<unsigned long>(stream.size()));
  jpeg_read_header(&reader, TRUE);
  jpeg_start_decompress(&reader);
  // The output sizes are set by jpeg_start_decompress, so they are read after it.
  decoded.width = static_cast<int>(reader.output_width);
  decoded.height = static_cast<int>(reader.output_height);
  decoded.components = reader.output_components;
  std::vector<uint8_t> row(static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.components));
  while (reader.output_scanline < reader.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&reader, rows, 1);
    decoded.samples.insert(decoded.samples.end(), row.begin(), row.end());
  }
  jpeg_finish_decompress(&reader);
  jpeg_destroy_decompress(&reader);
  return decoded;
}

}  // namespace xltest
