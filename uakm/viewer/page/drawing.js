// Pictures drawn in the page from their indices and a palette, so a new
// width or palette needs no request to the server.

// 768 bytes: red, green, blue of index 0, then of 1, ...
export function greyPalette() {
  const palette = new Uint8Array(768);
  for (let i = 0; i < 256; ++i) palette.fill(i, i * 3, i * 3 + 3);
  return palette;
}

// From the 1536 hexadecimal digits the manifest keeps.
export function paletteFromHex(hex) {
  const palette = new Uint8Array(768);
  for (let i = 0; i < 768; ++i) palette[i] = parseInt(hex.substr(i * 2, 2), 16);
  return palette;
}

// Each index as the 32-bit RGBA word that ImageData holds on a
// little-endian machine.
function colourWords(palette) {
  const words = new Uint32Array(256);
  for (let i = 0; i < 256; ++i) {
    words[i] = (0xff << 24 | palette[i * 3 + 2] << 16 | palette[i * 3 + 1] << 8 | palette[i * 3]) >>> 0;
  }
  return words;
}

export function heightFor(byteCount, width) {
  return Math.max(1, Math.ceil(byteCount / width));
}

// A picture's pixels: its bytes less the palette of its own that the
// outline says lies at their end or start (768 bytes).
export function pictureBytes(item, bytes) {
  const place = item && item.picture ? item.picture.ownPalette : undefined;
  if (bytes.length < 768 || (place !== 'end' && place !== 'start')) return bytes;
  return place === 'end' ? bytes.subarray(0, bytes.length - 768) : bytes.subarray(768);
}

// The bytes as rows of `width` pixels; the last row is filled up with index 0.
export function drawIndices(canvas, bytes, width, palette) {
  const height = heightFor(bytes.length, width);
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  const pixels = new Uint32Array(image.data.buffer);
  const words = colourWords(palette);
  for (let i = 0; i < bytes.length; ++i) pixels[i] = words[bytes[i]];
  pixels.fill(words[0], bytes.length);
  context.putImageData(image, 0, 0);
}

// Widths that leave at least two whole rows, for a picture that no guess
// has scored.
export function dividingWidths(byteCount) {
  const widths = [];
  for (let width = 8; width <= 4096 && width * 2 <= byteCount; ++width) {
    if (byteCount % width === 0) widths.push(width);
  }
  return widths;
}
