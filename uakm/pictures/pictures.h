// The game's graphics as pictures, in memory: the width and height a RAW
// file is shown with (given, from the DBE header, or guessed from the
// pixels), palettes read from files and kept as text in the manifest, and
// the conversions from RAW bytes to a picture's indices and from an edited
// picture back to RAW bytes. No files, no console: the commands read and
// write the bytes, and the platform layer encodes and decodes the PNG.
#pragma once

#include "uakm/pictures/colour_index.h"
#include "uakm/pictures/own_palette.h"
#include "uakm/pictures/palette.h"
#include "uakm/pictures/palette_file.h"
#include "uakm/pictures/picture_indices.h"
#include "uakm/pictures/picture_size.h"
#include "uakm/pictures/raw_from_picture.h"
#include "uakm/pictures/width_guess.h"
