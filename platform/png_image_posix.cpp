/*
 * Reads and writes PNGs in memory with libspng. Encoding checks the arguments, then sets IHDR,
 * PLTE and options on an encoder context that writes to a buffer, and copies that buffer out.
 * Decoding bounds chunk sizes, reads the header and refuses oversized pictures. Palette files are
 * then decoded to indices and RGBA, and all others straight to RGBA8. Reading continues to IEND so
 * that damage after the image data is also an error. The Context deleter frees the library context
 * on every return and throw.
 */
#include <spng.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/png_image.h"
#include "platform/png_pixels.h"

namespace platform {
namespace {

struct FreeContext {
  // Deleter so that Context frees the library context when it goes out of scope.
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, FreeContext>;

// Ancillary chunks are kept in memory while reading: a bound on them keeps a
// hostile file from claiming gigabytes of text.
constexpr std::size_t kMaxChunkBytes = std::size_t{64} << 20;

// A palette picture's indices are no samples to predict: unfiltered rows
// compress as well and cost less. A quick deflate level keeps the picture
// cheap beside the unpacking it goes with.
constexpr int kFilters = SPNG_FILTER_CHOICE_NONE;
constexpr int kCompressionLevel = 1;

// Prefixes the library's own text with what was being attempted.
std::string libraryError(const char* what, int code) { return std::string(what) + ": " + spng_strerror(code); }

void encodeInto(spng_ctx* context, std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette,
                std::span<const std::uint8_t> indices) {
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  // Depth 8 gives one byte per pixel, matching the one index per byte in indices.
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_INDEXED;
  spng_plte entries{};
  entries.n_entries = static_cast<std::uint32_t>(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    entries.entries[i].red = palette[i].r;
    entries.entries[i].green = palette[i].g;
    entries.entries[i].blue = palette[i].b;
  }
  // Each step runs only while every earlier one succeeded, so the first failing code is the one
  // reported.
  int code = spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
  if (code == 0) code = spng_set_option(context, SPNG_FILTER_CHOICE, kFilters);
  if (code == 0) code = spng_set_option(context, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel);
  if (code == 0) code = spng_set_ihdr(context, &header);
  if (code == 0) code = spng_set_plte(context, &entries);
  // SPNG_ENCODE_FINALIZE completes the file through IEND before the buffer is taken.
  if (code == 0)
    code = spng_encode_image(context, indices.data(), indices.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (code != 0) throw std::runtime_error(libraryError("cannot write the PNG", code));
}

std::string decodePalettePicture(spng_ctx* context, const spng_ihdr& header, DecodedPng& picture) {
  std::size_t length = 0;
  // SPNG_FMT_PNG keeps rows packed at the file's bit depth: 4-bit indices at width 10 fill 5 bytes
  // per row.
  int code = spng_decoded_image_size(context, SPNG_FMT_PNG, &length);
  // Sized before the code is checked; after a failure it stays empty and is not used.
  std::vector<std::uint8_t> rows(length);
  if (code == 0) code = spng_decode_image(context, rows.data(), rows.size(), SPNG_FMT_PNG, 0);
  spng_plte entries{};
  if (code == 0) code = spng_get_plte(context, &entries);
  if (code != 0) return libraryError("cannot read the PNG", code);
  for (std::uint32_t i = 0; i < entries.n_entries; ++i)
    picture.palette.push_back({entries.entries[i].red, entries.entries[i].green, entries.entries[i].blue});
  // The row stride is the decoded length divided by the height, so the packed rows are unpacked to
  // one byte per pixel.
  picture.indices = unpackIndices(rows, rows.size() / header.height, header.width, header.height, header.bit_depth);
  spng_trns transparency{};
  std::span<const std::uint8_t> alpha;
  // Alpha is taken only when a tRNS chunk is present; otherwise the span stays empty.
  if (spng_get_trns(context, &transparency) == 0) alpha = {transparency.type3_alpha, transparency.n_type3_entries};
  // The error text of the palette-to-RGBA fill, if any, becomes this function's result.
  return fillRgbaFromPalette(picture, alpha);
}

std::string decodeRgbaPicture(spng_ctx* context, DecodedPng& picture) {
  std::size_t length = 0;
  int code = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &length);
  if (code == 0) {
    picture.rgba.resize(length);
    // SPNG_DECODE_TRNS applies a tRNS chunk to the alpha of non-palette pictures.
    code = spng_decode_image(context, picture.rgba.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  }
  return code == 0 ? std::string() : libraryError("cannot read the PNG", code);
}

// Asking for the text chunks makes the library read every chunk after the
// image data up to IEND, so a file cut or damaged there is refused too.
std::string readToTheEnd(spng_ctx* context) {
  std::uint32_t textChunks = 0;
  const int code = spng_get_text(context, nullptr, &textChunks);
  // SPNG_ECHUNKAVAIL only means the file has no text chunks, which is not an error.
  return code == 0 || code == SPNG_ECHUNKAVAIL ? std::string() : libraryError("cannot read the PNG", code);
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette,
                                           std::span<const std::uint8_t> indices) {
  // Bad arguments throw before any library context is made.
  if (const std::string error = indexedPictureError(width, height, palette, indices); !error.empty())
    throw std::invalid_argument(error);
  const Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) throw std::runtime_error("cannot write the PNG: out of memory");
  encodeInto(context.get(), width, height, palette, indices);
  std::size_t length = 0;
  int code = 0;
  // The library hands over a buffer that the caller frees with std::free; the unique_ptr frees it
  // after the copy.
  const std::unique_ptr<void, decltype(&std::free)> written(spng_get_png_buffer(context.get(), &length, &code),
                                                            &std::free);
  if (!written) throw std::runtime_error(libraryError("cannot write the PNG", code));
  const auto* begin = static_cast<const std::uint8_t*>(written.get());
  // The bytes are copied into the returned vector before the buffer is freed.
  return {begin, begin + length};
}

PngResult decodePng(std::span<const std::uint8_t> bytes) {
  const Context context(spng_ctx_new(0));
  if (!context) return {std::nullopt, "cannot read the PNG: out of memory"};
  spng_ihdr header{};
  // The same bound applies to a single chunk and to all cached chunks together.
  int code = spng_set_chunk_limits(context.get(), kMaxChunkBytes, kMaxChunkBytes);
  if (code == 0) code = spng_set_png_buffer(context.get(), bytes.data(), bytes.size());
  // Getting the header makes the library read and check the signature and IHDR first.
  if (code == 0) code = spng_get_ihdr(context.get(), &header);
  if (code != 0) return {std::nullopt, libraryError("not a readable PNG", code)};
  // The size is checked before anything is allocated for the pixels.
  if (std::string error = pictureSizeError(header.width, header.height); !error.empty()) return {std::nullopt, error};

  DecodedPng picture;
  picture.width = header.width;
  picture.height = header.height;
  // Only colour type 3 takes the palette path, which also fills palette and indices.
  std::string error = header.color_type == SPNG_COLOR_TYPE_INDEXED
                          ? decodePalettePicture(context.get(), header, picture)
                          : decodeRgbaPicture(context.get(), picture);
  if (error.empty()) error = readToTheEnd(context.get());
  // An error from either step discards the whole picture, so no partial result is returned.
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(picture), {}};
}

}  // namespace platform
