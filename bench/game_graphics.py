"""Seeded 8-bit indexed images like a DOS game's screens and sprite sheets.

Each frame is built from the parts such graphics are made of: a flat
background or a horizontal or vertical gradient, dithered shading, sprites and
tiles repeated across the frame on a single transparent colour, rows of
text-like glyphs and a few noisy, photo-like regions. The same seed gives the
same bytes on every machine.
"""
import random

TRANSPARENT = 0
SIZES = [(320, 200), (640, 480)]
BAYER_4X4 = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5]


class Frame:
    def __init__(self, width, height, colour=TRANSPARENT):
        self.width = width
        self.height = height
        self.pixels = bytearray([colour]) * (width * height)

    def row(self, y):
        return self.pixels[y * self.width:(y + 1) * self.width]

    def set_row(self, y, x, values):
        start = y * self.width + x
        self.pixels[start:start + len(values)] = values

    def fill(self, x, y, width, height, colour):
        for row in range(y, y + height):
            self.set_row(row, x, bytes([colour]) * width)


def horizontal_gradient(frame, x, y, width, height, first, count):
    line = bytes(first + i * count // width for i in range(width))
    for row in range(y, y + height):
        frame.set_row(row, x, line)


def vertical_gradient(frame, x, y, width, height, first, count):
    for row in range(height):
        frame.set_row(y + row, x, bytes([first + row * count // height]) * width)


def dithered_shading(frame, x, y, width, height, dark, light, rng):
    """Two colours mixed by an ordered dither whose level drifts across the area."""
    slope = rng.choice([1, 2, 3])
    for row in range(height):
        line = bytearray(width)
        for column in range(width):
            level = ((column + row * slope) * 16 // (width + height * slope)) & 15
            line[column] = light if BAYER_4X4[(row & 3) * 4 + (column & 3)] < level else dark
        frame.set_row(y + row, x, line)


def sprite(rng, width, height, colours):
    """A blob of a few colours on the transparent colour, mirrored like most sprites."""
    half = (width + 1) // 2
    rows = []
    for row in range(height):
        distance = abs(row - height / 2) / (height / 2)
        reach = int(half * (1 - distance * distance)) + 1
        left = bytearray(TRANSPARENT for _ in range(half))
        for column in range(half - reach, half):
            left[column] = rng.choice(colours)
        rows.append(bytes(left + left[::-1][width % 2:]))
    return rows


def stamp(frame, image, x, y):
    """Draws an image's opaque pixels; the transparent colour leaves the frame as it was."""
    for row, line in enumerate(image):
        if not 0 <= y + row < frame.height:
            continue
        target = frame.row(y + row)
        for column, value in enumerate(line):
            if value != TRANSPARENT and 0 <= x + column < frame.width:
                target[x + column] = value
        frame.set_row(y + row, 0, target)


def tiled(frame, image, x, y, width, height, step_x, step_y):
    for top in range(y, y + height - len(image) + 1, step_y):
        for left in range(x, x + width - len(image[0]) + 1, step_x):
            stamp(frame, image, left, top)


def glyphs(rng, count, size=8):
    """Random 1-bit glyphs: a made-up font."""
    return [[rng.getrandbits(size) & 0x7E for _ in range(size - 2)] + [0, 0] for _ in range(count)]


def text_rows(frame, font, x, y, width, height, ink, paper, rng):
    size = len(font[0])
    for top in range(y, y + height - size + 1, size + 2):
        frame.fill(x, top, width, size + 2, paper)
        line = [rng.randrange(len(font)) if rng.random() > 0.15 else None for _ in range(width // size)]
        for bit_row in range(size):
            pixels = bytearray([paper]) * width
            for index, glyph in enumerate(line):
                if glyph is None:
                    continue
                bits = font[glyph][bit_row]
                for bit in range(size):
                    if bits >> (size - 1 - bit) & 1:
                        pixels[index * size + bit] = ink
            frame.set_row(top + bit_row, x, pixels)


def photo_region(frame, x, y, width, height, first, count, rng):
    """A smooth field with grain: each pixel follows its neighbours plus noise."""
    above = [rng.randrange(count) for _ in range(width)]
    for row in range(height):
        line = bytearray(width)
        left = above[0]
        for column in range(width):
            value = (left + above[column]) // 2 + rng.randrange(-3, 4)
            value = min(max(value, 0), count - 1)
            line[column] = first + value
            above[column] = left = value
        frame.set_row(y + row, x, line)


def make_frame(rng, width, height):
    background = rng.choice(["flat", "horizontal", "vertical"])
    frame = Frame(width, height, rng.randrange(16, 64))
    if background == "horizontal":
        horizontal_gradient(frame, 0, 0, width, height, 64, 32)
    elif background == "vertical":
        vertical_gradient(frame, 0, 0, width, height, 96, 32)
    font = glyphs(rng, 64)
    parts = [dithered_shading, tiled, text_rows, photo_region, sprites]
    for part in rng.sample(parts, k=rng.randint(3, len(parts))):
        w = rng.randrange(width // 4, width // 2)
        h = rng.randrange(height // 4, height // 2)
        x = rng.randrange(0, width - w)
        y = rng.randrange(0, height - h)
        if part is dithered_shading:
            dithered_shading(frame, x, y, w, h, rng.randrange(128, 160), rng.randrange(160, 192), rng)
        elif part is tiled:
            tile = sprite(rng, rng.choice([8, 16]), rng.choice([8, 16]), list(range(192, 200)))
            frame.fill(x, y, w, h, TRANSPARENT)
            tiled(frame, tile, x, y, w, h, len(tile[0]) + rng.randrange(0, 4), len(tile) + rng.randrange(0, 4))
        elif part is text_rows:
            text_rows(frame, font, x, y, w, h, 15, rng.randrange(1, 15), rng)
        elif part is photo_region:
            photo_region(frame, x, y, w, h, 200, 48, rng)
        else:
            sprites(frame, rng, x, y, w, h)
    return frame


def sprites(frame, rng, x, y, width, height):
    """A few different sprites, each drawn several times over the area."""
    for _ in range(rng.randint(2, 4)):
        image = sprite(rng, rng.randrange(12, 40), rng.randrange(12, 40), list(range(208, 224)))
        for _ in range(rng.randint(3, 8)):
            stamp(frame, image, x + rng.randrange(width), y + rng.randrange(height))


def frames(seed, count):
    """`count` frames as raw pixel bytes, two of every three 320 x 200."""
    rng = random.Random(seed)
    for index in range(count):
        width, height = SIZES[1] if index % 3 == 2 else SIZES[0]
        yield bytes(make_frame(rng, width, height).pixels)
