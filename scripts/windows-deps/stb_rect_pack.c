// stb's rectangle packer, compiled once for the Windows build (Debian ships it compiled as libstb).
//
// The packer sorts the rectangles by height and width before placing them. Debian's libstb sorts
// with glibc's qsort, a merge sort, which keeps rectangles of the same size in their order;
// Windows' qsort does not, and glyphs of the same size would trade places in the atlas. So here
// the packer sorts with a merge sort too, and places every glyph where the Linux build does.

#include <stdlib.h>
#include <string.h>

static void swap_items(unsigned char* a, unsigned char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const unsigned char byte = a[i];
    a[i] = b[i];
    b[i] = byte;
  }
}

static void stable_sort(void* base, size_t count, size_t size,
                        int (*compare)(const void*, const void*)) {
  unsigned char* const items = base;
  unsigned char* const scratch = count > 1 ? malloc(count * size) : NULL;
  if (scratch == NULL) {
    // Insertion sort, in place: as stable, and slow only where memory has run out.
    for (size_t i = 1; i < count; ++i) {
      for (size_t j = i; j > 0 && compare(items + j * size, items + (j - 1) * size) < 0; --j) {
        swap_items(items + j * size, items + (j - 1) * size, size);
      }
    }
    return;
  }
  // Bottom-up: runs of width items merged in pairs, taking from the left run on a tie.
  unsigned char* from = items;
  unsigned char* to = scratch;
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t left = 0; left < count; left += 2 * width) {
      const size_t middle = left + width < count ? left + width : count;
      const size_t right = middle + width < count ? middle + width : count;
      size_t i = left, j = middle, k = left;
      while (i < middle && j < right) {
        const size_t next = compare(from + j * size, from + i * size) < 0 ? j++ : i++;
        memcpy(to + k++ * size, from + next * size, size);
      }
      memcpy(to + k * size, from + i * size, (middle - i) * size);
      k += middle - i;
      memcpy(to + k * size, from + j * size, (right - j) * size);
    }
    unsigned char* const merged = to;
    to = from;
    from = merged;
  }
  if (from != items) memcpy(items, from, count * size);
  free(scratch);
}

#define STBRP_SORT stable_sort
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
