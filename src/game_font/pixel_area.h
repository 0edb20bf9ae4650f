#pragma once

#include "formats/picture/pixels.h"

namespace quib {

// A rectangle of a texture's pixels, in the texture's own coordinates.
using PixelArea = PixelRect;

}  // namespace quib
