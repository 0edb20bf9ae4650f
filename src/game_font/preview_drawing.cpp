#include "game_font/preview_drawing.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "errors/errors.h"
#include "game_font/font_measures.h"
#include "game_font/glyph_channels.h"
#include "game_font/glyph_rectangle.h"
#include "game_font/messages.h"

namespace quib {

namespace {

using Colour = RgbColour;
constexpr Colour kMissingColour{0xFF, 0x00, 0xFF};  // magenta: no font draws its glyphs in it
constexpr Colour kGlyphBoxColour{0x00, 0xFF, 0xFF};
constexpr Colour kPenColour{0xFF, 0xFF, 0x00};
// Around the text, and between the texts of two fonts, in pixels of the font.
constexpr std::int64_t kMargin = 4;

// A box outlined on the picture, in its pixels.
using Box = PixelRect;

// What one font's text is, before it is drawn: its glyphs, boxes and pens, relative to the top
// left of its first line.
struct Block {
  // A glyph drawn `times` times in a row at one place, as a character that does not move the
  // pen is when repeated: a pixel blended with one colour again and again settles, so the run
  // costs a bounded number of blends however long it is.
  struct Drawn {
    const GlyphRecord* glyph;
    const RgbaPicture* texture;  // the label's may be another font's
    std::int64_t x, y;           // where the glyph's rectangle goes
    std::uint64_t times = 1;

    bool SameAs(const Drawn& other) const {
      return glyph == other.glyph && texture == other.texture && x == other.x && y == other.y;
    }
  };
  struct Pen {
    std::int64_t x, top, height;
    bool operator==(const Pen&) const = default;
  };
  std::vector<Drawn> glyphs;
  std::vector<Box> missing_boxes;
  std::vector<Pen> pens;
  std::optional<std::int64_t> baseline;      // where measured
  std::vector<std::int64_t> text_line_tops;  // the label's line has no baseline of this font
  bool measuring = false;  // only what the block covers is kept, not what is drawn
  std::int64_t left = 0, top = 0, right = 1, bottom = 1;  // what the block covers

  void Add(const Drawn& drawn) {
    if (!glyphs.empty() && glyphs.back().SameAs(drawn)) {
      ++glyphs.back().times;
    } else {
      glyphs.push_back(drawn);
    }
  }
  // A pen drawn again where it was is the same pixels painted again.
  void Add(const Pen& pen) {
    if (pens.empty() || !(pens.back() == pen)) pens.push_back(pen);
  }

  void Cover(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    left = std::min(left, x0);
    top = std::min(top, y0);
    right = std::max(right, x1);
    bottom = std::max(bottom, y1);
  }
};

class Glyphs {
 public:
  explicit Glyphs(const PreviewFont& font)
      : texture(*font.texture),
        line_height(PreviewLineHeight(*font.font)),
        first_(font.font->Lookup()) {
    for (const KerningRecord& kerning : font.font->kernings) {
      kernings_.emplace(Pair(kerning.first, kerning.second), kerning.amount);
    }
  }
  const GlyphRecord* Find(char32_t c) const { return first_.Find(static_cast<std::int32_t>(c)); }
  bool HasAll(std::u32string_view text) const {
    return std::all_of(text.begin(), text.end(), [this](char32_t c) { return Find(c) != nullptr; });
  }
  std::int64_t Kerning(std::int32_t first, std::int32_t second) const {
    const auto found = kernings_.find(Pair(first, second));
    return found == kernings_.end() ? 0 : found->second;
  }

  const RgbaPicture& texture;
  const std::int64_t line_height;

 private:
  static std::uint64_t Pair(std::int32_t first, std::int32_t second) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32 |
           static_cast<std::uint32_t>(second);
  }
  FirstGlyphs first_;
  std::unordered_map<std::uint64_t, std::int64_t> kernings_;  // the game takes the first pair
};

// Lays a line out at top as the game would; a character the font lacks becomes a box, and is
// told to lacking.
template <class Lacking>
void LayLine(std::u32string_view line, const Glyphs& glyphs, std::int64_t top, Block& block,
             const Lacking& lacking) {
  const std::int64_t height = glyphs.line_height;
  const std::int64_t box_width = std::max<std::int64_t>(height / 2, 3);
  std::int64_t pen = 0;
  const GlyphRecord* previous = nullptr;
  for (const char32_t c : line) {
    const GlyphRecord* glyph = glyphs.Find(c);
    if (glyph == nullptr) {
      lacking(c);
      if (!block.measuring) {
        block.Add(Block::Pen{pen, top, height});
        block.missing_boxes.push_back({pen, top, pen + box_width, top + height});
      }
      block.Cover(pen, top, pen + box_width, top + height);
      pen += box_width + 1;
      previous = nullptr;
      continue;
    }
    if (previous != nullptr) pen += glyphs.Kerning(previous->id, glyph->id);
    const std::int64_t x = pen + glyph->xoffset;
    const std::int64_t y = top + glyph->yoffset;
    if (!block.measuring) {
      block.Add(Block::Pen{pen, top, height});
      block.Add(Block::Drawn{glyph, &glyphs.texture, x, y});
    }
    block.Cover(x, y, x + std::max(glyph->width, 0), y + std::max(glyph->height, 0));
    pen += glyph->xadvance;
    block.Cover(pen, top, pen, top + height);
    previous = glyph;
  }
  if (!block.measuring) block.Add(Block::Pen{pen, top, height});
  block.Cover(0, top, pen, top + height);
}

// The font's label above its lines, drawn with label_glyphs; then the lines with its own.
Block Lay(const std::vector<std::u32string>& lines, const PreviewFont& preview,
          const Glyphs& glyphs, const Glyphs& label_glyphs, std::vector<char32_t>& missing,
          bool measuring) {
  Block block;
  block.measuring = measuring;
  if (!measuring) block.baseline = MeasureFont(*preview.font, *preview.texture).baseline;
  std::int64_t top = 0;
  if (!preview.label.empty()) {
    LayLine(preview.label, label_glyphs, top, block, [](char32_t) {});
    top += label_glyphs.line_height;
  }
  std::unordered_set<char32_t> missing_seen;
  const auto lacking = [&](char32_t c) {
    if (missing_seen.insert(c).second) missing.push_back(c);
  };
  for (const std::u32string& line : lines) {
    if (!measuring) block.text_line_tops.push_back(top);
    LayLine(line, glyphs, top, block, lacking);
    top += glyphs.line_height;
  }
  return block;
}

// The part of a glyph's rectangle that lies in its texture, in the texture's pixels: that drawn.
PixelRect InTexture(const GlyphRecord& glyph, const RgbaPicture& texture) {
  return GlyphRectangle(glyph).ClippedTo(texture.width, texture.height);
}

class Canvas {
 public:
  Canvas(std::int64_t width, std::int64_t height, const Colour& background)
      : picture_{
            static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
            std::vector<unsigned char>(static_cast<std::size_t>(width * height) * kPixelBytes)} {
    for (std::size_t i = 0; i < picture_.pixels.size(); i += kPixelBytes) {
      std::copy(background.begin(), background.end(), &picture_.pixels[i]);
      picture_.pixels[i + 3] = 0xFF;
    }
  }

  // The first of the row's pixels from x on; the row and x lie in the picture.
  unsigned char* PixelsAt(std::int64_t x, std::int64_t y) {
    QUIB_ASSERT(x >= 0 && y >= 0 && x <= picture_.width && y < picture_.height);
    return &picture_.pixels[(static_cast<std::size_t>(y) * picture_.width +
                             static_cast<std::size_t>(x)) *
                            kPixelBytes];
  }
  bool Holds(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && x < picture_.width && y < picture_.height;
  }
  void Paint(std::int64_t x, std::int64_t y, const Colour& colour) {
    if (!Holds(x, y)) return;
    std::copy(colour.begin(), colour.end(), PixelsAt(x, y));
  }
  void Outline(const Box& box, const Colour& colour) {
    for (std::int64_t x = box.left; x < box.right; ++x) {
      Paint(x, box.top, colour);
      Paint(x, box.bottom - 1, colour);
    }
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
      Paint(box.left, y, colour);
      Paint(box.right - 1, y, colour);
    }
  }
  void Cross(const Box& box, const Colour& colour) {
    const std::int64_t steps = std::max(box.Width(), box.Height());
    for (std::int64_t i = 0; i < steps; ++i) {
      const std::int64_t x = box.left + i * box.Width() / steps;
      const std::int64_t y = box.top + i * box.Height() / steps;
      Paint(x, y, colour);
      Paint(box.right - 1 - (x - box.left), y, colour);
    }
  }

  // Every pixel becomes a square of scale x scale pixels.
  void Enlarge(int factor) {
    if (factor == 1) return;
    const auto scale = static_cast<std::uint32_t>(factor);
    RgbaPicture large{picture_.width * scale, picture_.height * scale, {}};
    large.pixels.resize(std::size_t{large.width} * large.height * kPixelBytes);
    for (std::uint32_t y = 0; y < large.height; ++y) {
      for (std::uint32_t x = 0; x < large.width; ++x)
        std::copy_n(PixelAt(picture_, x / scale, y / scale), kPixelBytes, PixelAt(large, x, y));
    }
    picture_ = std::move(large);
  }

  RgbaPicture Take() { return std::move(picture_); }

 private:
  RgbaPicture picture_;
};

// A channel of the pixel rgba laid over one below by its alpha.
unsigned char BlendedChannel(unsigned source, unsigned below, unsigned alpha) {
  return static_cast<unsigned char>((source * alpha + below * (255 - alpha) + 127) / 255);
}

// Lays the pixel rgba over pixel by its alpha; returns whether that changed it.
bool BlendOver(unsigned char* pixel, const unsigned char* rgba) {
  const unsigned char red = BlendedChannel(rgba[0], pixel[0], rgba[3]);
  const unsigned char green = BlendedChannel(rgba[1], pixel[1], rgba[3]);
  const unsigned char blue = BlendedChannel(rgba[2], pixel[2], rgba[3]);
  const bool changed = red != pixel[0] || green != pixel[1] || blue != pixel[2];
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  return changed;
}

// A row of count pixels of a texture laid over the picture's row at target, each once. Kept out
// of line: inlined into the drawing, the loop ran at half the speed, its registers spilled.
[[gnu::noinline]] void BlendRowOver(unsigned char* __restrict target,
                                    const unsigned char* __restrict source, std::size_t count) {
  for (std::size_t i = 0; i < 4 * count; i += 4) {
    const unsigned alpha = source[i + 3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
      target[i + channel] = BlendedChannel(source[i + channel], target[i + channel], alpha);
    }
  }
}

// A row of a glyph kept in colour channels alone, as fonts that pack glyphs in channels keep
// them: drawn as such a font's reader draws it, in white, each pixel as opaque as its channels
// are bright.
void InkOfChannels(const unsigned char* rgba, std::size_t count, std::uint8_t ink_channels,
                   std::vector<unsigned char>& row) {
  row.resize(4 * count);
  for (std::size_t i = 0; i < 4 * count; i += 4) {
    unsigned char coverage = 0;
    if (ink_channels & kRedChannel) coverage = std::max(coverage, rgba[i]);
    if (ink_channels & kGreenChannel) coverage = std::max(coverage, rgba[i + 1]);
    if (ink_channels & kBlueChannel) coverage = std::max(coverage, rgba[i + 2]);
    row[i] = row[i + 1] = row[i + 2] = 0xFF;
    row[i + 3] = coverage;
  }
}

// The block's glyphs go wholly inside the picture, which is made to cover them.
void DrawGlyphs(const Block& block, std::int64_t left, std::int64_t top, Canvas& canvas) {
  std::vector<unsigned char> channel_row;
  for (const Block::Drawn& drawn : block.glyphs) {
    const GlyphRecord& glyph = *drawn.glyph;
    const RgbaPicture& texture = *drawn.texture;
    const PixelRect in = InTexture(glyph, texture);
    if (in.Empty()) continue;
    const std::uint8_t ink_channels = InkChannels(GlyphChannels(glyph));
    // x and y of the canvas where the texture's pixel at 0, 0 would go.
    const std::int64_t x = left + drawn.x - glyph.x, y = top + drawn.y - glyph.y;
    for (std::int64_t row = in.top; row < in.bottom; ++row) {
      const unsigned char* source = PixelAt(texture, in.left, row);
      if ((ink_channels & kAlphaChannel) == 0) {
        InkOfChannels(source, static_cast<std::size_t>(in.Width()), ink_channels, channel_row);
        source = channel_row.data();
      }
      QUIB_ASSERT(canvas.Holds(x + in.right - 1, y + row));
      unsigned char* target = canvas.PixelsAt(x + in.left, y + row);
      const std::size_t count = static_cast<std::size_t>(in.Width());
      if (drawn.times == 1) {
        BlendRowOver(target, source, count);
        continue;
      }
      for (std::size_t i = 0; i < count; ++i) {
        // Once a blend leaves the pixel as it was, so does every later one of the run.
        for (std::uint64_t time = 0;
             time < drawn.times && BlendOver(target + kPixelBytes * i, source + kPixelBytes * i);
             ++time) {
        }
      }
    }
  }
  for (const Box& box : block.missing_boxes) {
    const Box placed = box.Moved(left, top);
    canvas.Outline(placed, kMissingColour);
    canvas.Cross(placed, kMissingColour);
  }
}

// The lines that check metrics, drawn one pixel thin whatever the scale.
void DrawMetrics(const Block& block, std::int64_t left, std::int64_t top, std::int64_t width,
                 int scale, Canvas& canvas) {
  for (const Block::Drawn& drawn : block.glyphs) {
    if (drawn.glyph->width <= 0 || drawn.glyph->height <= 0) continue;
    const std::int64_t x = (left + drawn.x) * scale, y = (top + drawn.y) * scale;
    canvas.Outline({x, y, x + drawn.glyph->width * scale, y + drawn.glyph->height * scale},
                   kGlyphBoxColour);
  }
  for (const std::int64_t line_top : block.text_line_tops) {
    if (!block.baseline) break;
    const std::int64_t y = (top + line_top + *block.baseline) * scale;
    for (std::int64_t x = 0; x < width * scale; ++x) canvas.Paint(x, y, kPenColour);
  }
  for (const Block::Pen& pen : block.pens) {
    const std::int64_t x = (left + pen.x) * scale;
    for (std::int64_t y = (top + pen.top) * scale; y < (top + pen.top + pen.height) * scale; ++y) {
      canvas.Paint(x, y, kPenColour);
    }
  }
}

// A pixel blended with one colour again and again moves each channel toward the colour's, never
// past it, by one level at least while it moves at all: within 3 x 255 blends it no longer
// changes, and the blend after that shows it.
constexpr std::uint64_t kBlendsToSettle = 3 * 255 + 1;

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// The most pixels DrawGlyphs and DrawMetrics blend or paint for the block.
std::uint64_t WorkOf(const Block& block, std::int64_t width, const PreviewOptions& options) {
  std::uint64_t work = 0;
  const auto add = [&work](std::uint64_t pixels) { work = SaturatingSum(work, pixels); };
  for (const Block::Drawn& drawn : block.glyphs) {
    const GlyphRecord& glyph = *drawn.glyph;
    const PixelRect in = InTexture(glyph, *drawn.texture);
    add((in.Empty() ? 0 : static_cast<std::uint64_t>(in.Width() * in.Height())) *
        std::min(drawn.times, kBlendsToSettle));
  }
  for (const Box& box : block.missing_boxes) {
    add(static_cast<std::uint64_t>(2 * (box.Width() + box.Height()) +
                                   2 * std::max(box.Width(), box.Height())));
  }
  if (!options.boxes) return work;
  const auto scale = static_cast<std::uint64_t>(options.scale);
  for (const Block::Drawn& drawn : block.glyphs) {
    if (drawn.glyph->width <= 0 || drawn.glyph->height <= 0) continue;
    add(2 *
        (std::uint64_t{static_cast<std::uint32_t>(drawn.glyph->width)} +
         static_cast<std::uint32_t>(drawn.glyph->height)) *
        scale);
  }
  if (block.baseline) add(block.text_line_tops.size() * static_cast<std::uint64_t>(width) * scale);
  for (const Block::Pen& pen : block.pens) add(static_cast<std::uint64_t>(pen.height) * scale);
  return work;
}

// A label is drawn with its own font's glyphs, which is what it shows; when that font lacks one
// of its letters, with another font that has them all, so that it can still be read.
std::vector<const Glyphs*> LabelGlyphs(const std::vector<PreviewFont>& fonts,
                                       const std::vector<Glyphs>& glyphs) {
  std::vector<const Glyphs*> label_glyphs;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    label_glyphs.push_back(&glyphs[i]);
    if (glyphs[i].HasAll(fonts[i].label)) continue;
    for (const Glyphs& other : glyphs) {
      if (other.HasAll(fonts[i].label)) {
        label_glyphs.back() = &other;
        break;
      }
    }
  }
  return label_glyphs;
}

}  // namespace

std::int64_t PreviewLineHeight(const BitmapFont& font) {
  std::int64_t height = 1;
  for (const GlyphRecord& glyph : font.glyphs) {
    if (glyph.height > 0) height = std::max(height, std::int64_t{glyph.yoffset} + glyph.height);
  }
  return height;
}

Preview DrawPreview(const std::vector<std::u32string>& lines, const std::vector<PreviewFont>& fonts,
                    const PreviewOptions& options) {
  QUIB_ASSERT(options.scale >= 1 && options.scale <= kLargestPreviewScale);
  Preview preview;
  std::vector<Block> blocks;
  std::int64_t width = 0;
  std::int64_t height = kMargin;
  std::vector<Glyphs> glyphs;
  glyphs.reserve(fonts.size());
  for (const PreviewFont& font : fonts) glyphs.emplace_back(font);
  const std::vector<const Glyphs*> label_glyphs = LabelGlyphs(fonts, glyphs);
  // Measured first, keeping nothing drawn, so that a text too large for a picture is refused
  // before its glyphs are held.
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    std::vector<char32_t> missing;
    const Block block = Lay(lines, fonts[i], glyphs[i], *label_glyphs[i], missing, true);
    width = std::max(width, block.right - block.left + 2 * kMargin);
    height += block.bottom - block.top + kMargin;
  }
  const std::int64_t largest = kLargestPictureSide;
  if (width * options.scale > largest || height * options.scale > largest) {
    throw Exception(PreviewTooLargeMessage(width * options.scale, height * options.scale, largest));
  }
  std::uint64_t work = 0;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    preview.missing.emplace_back();
    blocks.push_back(
        Lay(lines, fonts[i], glyphs[i], *label_glyphs[i], preview.missing.back(), false));
    work = SaturatingSum(work, WorkOf(blocks.back(), width, options));
  }
  if (work > kLargestPreviewWork) {
    throw Exception(PreviewTooMuchWorkMessage(work, kLargestPreviewWork));
  }
  Canvas canvas(width, height, options.background);
  std::vector<std::pair<std::int64_t, std::int64_t>> origins;
  std::int64_t top = kMargin;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    origins.emplace_back(kMargin - block.left, top - block.top);
    DrawGlyphs(block, origins.back().first, origins.back().second, canvas);
    top += block.bottom - block.top + kMargin;
  }
  canvas.Enlarge(options.scale);
  if (options.boxes) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      DrawMetrics(blocks[i], origins[i].first, origins[i].second, width, options.scale, canvas);
    }
  }
  preview.picture = canvas.Take();
  return preview;
}

}  // namespace quib
