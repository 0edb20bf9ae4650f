// stb's rectangle packer, compiled once for the Windows build (Debian ships it compiled as libstb).
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
