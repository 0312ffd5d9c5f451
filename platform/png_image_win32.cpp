/*
 * Reads and writes PNG files with the Windows Imaging Component through COM. Each public call
 * makes its own ImagingComponent, which starts COM and the imaging factory for that call. ComRef
 * releases every interface when it leaves scope. decodePng checks the declared header and size
 * limits before the system reader sees the bytes. decodeFrame then takes the palette path (packed
 * indices plus palette, via png_pixels helpers) or converts to RGBA. encodeIndexedPng checks its
 * arguments, writes one 8-bit indexed frame into a memory stream and copies the bytes out.
 * Decoding returns errors as text; encoding throws them.
 */
#include <windows.h>
// After windows.h, which they need.
#include <objidl.h>
#include <wincodec.h>

#include <cstdio>
#include <stdexcept>

#include "platform/png_image.h"
#include "platform/png_pixels.h"

namespace platform {
namespace {

// Owns one reference to a COM object.
template <class Interface>
class ComRef {
 public:
  ComRef() = default;
  // Copying is refused because two copies would each Release the same reference.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { reset(); }
  // Gives the slot for a creating COM call to fill; every caller here passes an empty ComRef.
  Interface** out() { return &pointer_; }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  void reset() {
    // Releases the held reference once and forgets it, so a second reset or the destructor does
    // nothing.
    if (pointer_) pointer_->Release();
    pointer_ = nullptr;
  }

 private:
  Interface* pointer_ = nullptr;
};

// COM and the imaging factory, for one picture. Not kept per thread: a
// thread_local object's destructor, run as a worker thread ends, is what the
// MinGW runtime gets wrong now and then, and setting them up again costs
// little beside a picture.
class ImagingComponent {
 public:
  // apartment_ keeps CoInitializeEx's result so the destructor knows whether to balance it.
  ImagingComponent() : apartment_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {
    // A thread already in another apartment still has COM, which is enough.
    if (FAILED(apartment_) && apartment_ != RPC_E_CHANGED_MODE) return;
    // On failure factory_ stays null, and factory() then returns null for callers to test.
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(factory_.out()));
  }
  ~ImagingComponent() {
    // The factory is released before COM is uninitialised, while the object can still be released.
    factory_.reset();
    // Success includes S_FALSE, when COM was already started on this thread; that call still needs
    // its matching CoUninitialize. RPC_E_CHANGED_MODE is a failure and is not balanced.
    if (SUCCEEDED(apartment_)) CoUninitialize();
  }
  IWICImagingFactory* factory() const { return factory_.get(); }

 private:
  HRESULT apartment_;
  ComRef<IWICImagingFactory> factory_;
};

// Builds the system's message for an HRESULT followed by its hex code, or "error " and the code
// when the system has no text.
std::string describe(HRESULT result) {
  char code[16];
  // "0x" plus 8 hex digits and the terminator need 11 of the 16 bytes.
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // On failure FormatMessageA leaves text null and returns 0, so message is empty.
  std::string message(text ? text : "", length);
  if (text) LocalFree(text);
  // Trailing line breaks and a final full stop are trimmed, so the code can follow in brackets.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? std::string("error ") + code : message + " (" + code + ")";
}

constexpr const char* kNoImaging = "the system's imaging component (WIC) is not available";

// The bit depth of an indexed pixel format, or 0 for any other format.
unsigned indexedBitDepth(const WICPixelFormatGUID& format) {
  if (format == GUID_WICPixelFormat1bppIndexed) return 1;
  if (format == GUID_WICPixelFormat2bppIndexed) return 2;
  if (format == GUID_WICPixelFormat4bppIndexed) return 4;
  if (format == GUID_WICPixelFormat8bppIndexed) return 8;
  return 0;
}

// Copies the frame's palette. Colours go to picture.palette and their alpha to alpha, in the same
// order, so alpha[i] belongs to entry i. Nothing is appended unless every call succeeds.
HRESULT readPalette(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, DecodedPng& picture,
                    std::vector<std::uint8_t>& alpha) {
  ComRef<IWICPalette> palette;
  HRESULT result = factory->CreatePalette(palette.out());
  if (SUCCEEDED(result)) result = frame->CopyPalette(palette.get());
  UINT count = 0;
  if (SUCCEEDED(result)) result = palette->GetColorCount(&count);
  // A count of 0 gives an empty vector, and GetColors is skipped.
  std::vector<WICColor> colours(count);
  if (SUCCEEDED(result) && count > 0) result = palette->GetColors(count, colours.data(), &count);
  if (FAILED(result)) return result;
  for (UINT i = 0; i < count; ++i) {
    const WICColor argb = colours[i];
    // WICColor is packed 0xAARRGGBB, so red is bits 16 to 23.
    picture.palette.push_back({static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                               static_cast<std::uint8_t>(argb)});
    alpha.push_back(static_cast<std::uint8_t>(argb >> 24));
  }
  return S_OK;
}

std::string decodePalettePicture(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, unsigned bitDepth,
                                 DecodedPng& picture) {
  // Bytes per row, rounded up: 13 pixels at 4 bits make 52 bits, so (52 + 7) / 8 = 7 bytes.
  const std::size_t stride = (std::size_t{picture.width} * bitDepth + 7) / 8;
  std::vector<std::uint8_t> rows(stride * picture.height);
  // A null rectangle copies the whole frame, packed at the frame's own indexed depth.
  HRESULT result = frame->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(rows.size()), rows.data());
  std::vector<std::uint8_t> alpha;
  if (SUCCEEDED(result)) result = readPalette(factory, frame, picture, alpha);
  if (FAILED(result)) return "cannot read the PNG: " + describe(result);
  picture.indices = unpackIndices(rows, stride, picture.width, picture.height, bitDepth);
  // An index beyond the palette makes this return an error instead of RGBA.
  return fillRgbaFromPalette(picture, alpha);
}

// Converts any non-palette frame to 32-bit RGBA with no dithering.
std::string decodeRgbaPicture(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, DecodedPng& picture) {
  ComRef<IWICFormatConverter> converter;
  HRESULT result = factory->CreateFormatConverter(converter.out());
  if (SUCCEEDED(result))
    result = converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
  // The buffer is sized even if the converter failed; decodeFrame then discards the picture.
  picture.rgba.resize(std::size_t{picture.width} * picture.height * 4);
  if (SUCCEEDED(result))
    result = converter->CopyPixels(nullptr, picture.width * 4, static_cast<UINT>(picture.rgba.size()),
                                   picture.rgba.data());
  return SUCCEEDED(result) ? std::string() : "cannot read the PNG: " + describe(result);
}

// The size is taken again from the frame and checked against the limits. The path is chosen by the
// header's colour type, not by the frame's format alone.
PngResult decodeFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, const PngHeader& header) {
  DecodedPng picture;
  WICPixelFormatGUID format{};
  HRESULT result = frame->GetSize(&picture.width, &picture.height);
  if (SUCCEEDED(result)) result = frame->GetPixelFormat(&format);
  if (FAILED(result)) return {std::nullopt, "not a readable PNG: " + describe(result)};
  if (std::string error = pictureSizeError(picture.width, picture.height); !error.empty())
    return {std::nullopt, error};
  // The reader may give other files an indexed format too (grey with a
  // transparent value, say): only a palette file has a palette to report.
  const unsigned bitDepth = indexedBitDepth(format);
  const bool paletteFile = header.colourType == kPaletteColourType;
  if (paletteFile && !bitDepth)
    return {std::nullopt, "cannot read the PNG: the system's reader gives no palette for this palette file"};
  const std::string error = paletteFile ? decodePalettePicture(factory, frame, bitDepth, picture)
                                        : decodeRgbaPicture(factory, frame, picture);
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(picture), {}};
}

// Turns a failed HRESULT into an exception, so the encoder stops at the first failure and the
// ComRefs release what exists.
void check(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error("cannot write the PNG: " + describe(result));
}

void writeFrame(IWICImagingFactory* factory, IWICBitmapEncoder* encoder, std::uint32_t width, std::uint32_t height,
                std::span<const Rgb> palette, std::span<const std::uint8_t> indices) {
  ComRef<IWICBitmapFrameEncode> frame;
  ComRef<IPropertyBag2> options;
  check(encoder->CreateNewFrame(frame.out(), options.out()));
  check(frame->Initialize(options.get()));
  check(frame->SetSize(width, height));
  // SetPixelFormat may replace the format with the nearest one the writer supports, hence the
  // check after it.
  WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
  check(frame->SetPixelFormat(&format));
  if (format != GUID_WICPixelFormat8bppIndexed)
    throw std::runtime_error("cannot write the PNG: the system's PNG writer has no 8-bit palette format");
  std::vector<WICColor> colours;
  for (const Rgb& colour : palette)
    colours.push_back(0xFF000000u | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b);
  ComRef<IWICPalette> wicPalette;
  check(factory->CreatePalette(wicPalette.out()));
  check(wicPalette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())));
  check(frame->SetPalette(wicPalette.get()));
  // One byte per index, so the stride is width. The buffer holds width * height bytes, as
  // indexedPictureError ensured.
  check(frame->WritePixels(height, width, static_cast<UINT>(indices.size()),
                           const_cast<BYTE*>(indices.data())));
  // The frame is committed before the encoder, which commits at the end of encodeIndexedPng.
  check(frame->Commit());
}

std::vector<std::uint8_t> contentsOf(IStream* stream) {
  STATSTG status{};
  // The stream's size, with STATFLAG_NONAME so no name is allocated.
  check(stream->Stat(&status, STATFLAG_NONAME));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.cbSize.QuadPart));
  // The encoder leaves the position at the end, so reading starts again from the start.
  check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
  ULONG read = 0;
  check(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read));
  // Keeps only the bytes Read reports.
  bytes.resize(read);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette,
                                           std::span<const std::uint8_t> indices) {
  // The arguments are checked before COM is started.
  if (const std::string error = indexedPictureError(width, height, palette, indices); !error.empty())
    throw std::invalid_argument(error);
  const ImagingComponent imaging;
  IWICImagingFactory* factory = imaging.factory();
  if (!factory) throw std::runtime_error(std::string("cannot write the PNG: ") + kNoImaging);
  ComRef<IStream> stream;
  // With a null handle the stream allocates its own memory; TRUE frees it when the stream is
  // released.
  check(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()));
  ComRef<IWICBitmapEncoder> encoder;
  check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()));
  check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache));
  writeFrame(factory, encoder.get(), width, height, palette, indices);
  check(encoder->Commit());
  return contentsOf(stream.get());
}

PngResult decodePng(std::span<const std::uint8_t> bytes) {
  const ImagingComponent imaging;
  IWICImagingFactory* factory = imaging.factory();
  if (!factory) return {std::nullopt, std::string("cannot read the PNG: ") + kNoImaging};
  // The system's reader may decode the whole picture before it tells its
  // size, so the size is checked first.
  const std::optional<PngHeader> header = declaredHeader(bytes);
  if (!header) return {std::nullopt, "not a readable PNG: it does not begin with a PNG signature and header"};
  if (std::string error = pictureSizeError(header->width, header->height); !error.empty())
    return {std::nullopt, error};
  // InitializeFromMemory takes its size as a DWORD.
  if (bytes.size() > MAXDWORD) return {std::nullopt, "not a readable PNG: the file is over 4 GiB"};
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  HRESULT result = factory->CreateStream(stream.out());
  if (SUCCEEDED(result))
    result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  if (SUCCEEDED(result)) result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out());
  if (SUCCEEDED(result)) result = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand);
  // Frame 0 is the file's single image.
  if (SUCCEEDED(result)) result = decoder->GetFrame(0, frame.out());
  if (FAILED(result)) return {std::nullopt, "not a readable PNG: " + describe(result)};
  // The header is passed on so decodeFrame can tell a palette file from the others.
  return decodeFrame(factory, frame.get(), *header);
}

}  // namespace platform
