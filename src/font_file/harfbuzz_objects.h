#pragma once

#include <hb.h>

#include <memory>

namespace quib::harfbuzz {

// HarfBuzz's objects, each released with its own destroy call when its holder goes.
template <class T, void (*Destroy)(T*)>
struct Destroyer {
  void operator()(T* object) const { Destroy(object); }
};
using Blob = std::unique_ptr<hb_blob_t, Destroyer<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Destroyer<hb_face_t, hb_face_destroy>>;
using Font = std::unique_ptr<hb_font_t, Destroyer<hb_font_t, hb_font_destroy>>;
using Set = std::unique_ptr<hb_set_t, Destroyer<hb_set_t, hb_set_destroy>>;
using Buffer = std::unique_ptr<hb_buffer_t, Destroyer<hb_buffer_t, hb_buffer_destroy>>;

}  // namespace quib::harfbuzz
