// Text engine on FreeType and fontconfig. Faces are resolved once per face
// name and style and kept open for the process's life; every call takes one
// lock, since FreeType objects are not thread-safe.
#include "platform/text_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/code_page.h"

namespace Platform {
namespace {

// Larger requests are served at this size.
constexpr int kMaxFontSize = 1024;

// Skin faces that this system does not have, mapped to the nearest installed
// family with the same metrics role.
std::string MapFamily(const std::wstring& face) {
  // These names and an empty face go to one fixed installed family. Every other name is passed to
  // fontconfig unchanged, converted to UTF-8.
  if (face == L"微软雅黑" || face == L"Microsoft YaHei" || face.empty()) return "WenQuanYi Micro Hei";
  return WideToMultiByte(face, kCodePageUtf8);
}

// FT_Face and FT_Library are pointer types, so remove_pointer_t names the pointee the unique_ptr
// owns. The deleters close the handles through FreeType.
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;

// An empty path means no font was found. The index picks a face inside a font collection file.
struct FontFile {
  std::string path;
  int index = 0;
};

// Process-wide cache of FreeType faces and fontconfig lookups. Its members never lock, so callers
// must hold `lock` for every call, as the public functions below do.
class Engine {
 public:
  static Engine& Instance() {
    static Engine engine;
    return engine;
  }
  std::mutex lock;

  // A face sized for `font`, or null when no font could be opened.
  FT_Face Face(const FontSpec& font) {
    // When FreeType failed to start, a null face sends MetricsOf and AdvanceOf to their size-based
    // estimates.
    if (!library_) return nullptr;
    return FaceAt(Resolve(font), font.size);
  }

  // The face that draws `c`: the font's own, or, for a character it lacks,
  // the installed font that fontconfig names for it (Korean, Japanese or
  // Latin letters beside a Chinese face), at the same size.
  FT_Face GlyphFace(const FontSpec& font, FT_Face primary, wchar_t c) {
    // The primary face is kept when it is null, for control characters below 0x20, and whenever it
    // has a glyph index for c.
    if (!primary || c < 0x20 || FT_Get_Char_Index(primary, static_cast<FT_ULong>(c)) != 0) return primary;
    auto it = fallbacks_.find(c);
    // The lookup is cached per character, failures included, so fontconfig is asked at most once
    // per character. It is shared by all fonts.
    if (it == fallbacks_.end()) it = fallbacks_.emplace(c, ResolveCharacter(c)).first;
    FT_Face face = it->second.path.empty() ? nullptr : FaceAt(it->second, font.size);
    return face ? face : primary;
  }

  FT_Face FaceAt(const FontFile& file, int size) {
    if (file.path.empty()) return nullptr;
    // Sizes are clamped to 1..1024, so size 0 opens a 1 px face and 2000 a 1024 px one. Each
    // distinct clamped size gets its own FT_Face.
    const auto key = std::make_tuple(file.path, file.index, std::clamp(size, 1, kMaxFontSize));
    auto it = faces_.find(key);
    if (it == faces_.end()) {
      FT_Face face = nullptr;
      if (FT_New_Face(library_.get(), file.path.c_str(), file.index, &face) != 0) face = nullptr;
      if (face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::get<2>(key))) != 0) {
        FT_Done_Face(face);
        face = nullptr;
      }
      // A face that failed to open or size is cached as null, so it is not retried.
      it = faces_.emplace(key, FacePtr(face)).first;
    }
    return it->second.get();
  }

  FontFile Resolve(const FontSpec& font) {
    // Size is not part of the key: one file serves every size of a face and style.
    const auto key = std::make_tuple(font.face, font.bold, font.italic);
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    FontFile result;
    if (fontconfigReady_) {
      FcPattern* pattern = FcPatternCreate();
      const std::string family = MapFamily(font.face);
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      // fontconfig needs the configured and default substitutions applied to the pattern before
      // FcFontMatch.
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult match = FcResultNoMatch;
      FcPattern* found = FcFontMatch(nullptr, pattern, &match);
      if (found) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
          // The path is copied into the std::string before FcPatternDestroy frees the matched
          // pattern that owns it.
          result.path = reinterpret_cast<const char*>(path);
          if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
        }
        FcPatternDestroy(found);
      }
      FcPatternDestroy(pattern);
    }
    // Empty results are cached too, so an unresolvable face is not looked up again.
    files_.emplace(key, result);
    return result;
  }

  FontFile ResolveCharacter(wchar_t c) {
    FontFile result;
    if (!fontconfigReady_) return result;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The match only prefers fonts with the character and may return one without it, hence the
    // charset check below.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult match = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(nullptr, pattern, &match)) {
      FcCharSet* has = nullptr;
      FcChar8* path = nullptr;
      int index = 0;
      // Only a font that has the character; otherwise the primary face's box.
      if (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch && has &&
          FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
          FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
        result.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
      }
      FcPatternDestroy(found);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return result;
  }

 private:
  // Failures here leave library_ null or fontconfigReady_ false, and every lookup then returns
  // null or empty rather than failing.
  Engine() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_.reset(library);
    fontconfigReady_ = FcInit() == FcTrue;
  }
  ~Engine() {
    // Faces are closed in the body, before the member library_ is destroyed.
    faces_.clear();
    // Hands fontconfig's configuration back, so leak checkers stay quiet.
    if (fontconfigReady_) FcFini();
  }

  LibraryPtr library_;
  bool fontconfigReady_ = false;
  // Open faces by file path, face index and clamped pixel size.
  std::map<std::tuple<std::string, int, int>, FacePtr> faces_;
  // Resolved files by face name, bold and italic.
  std::map<std::tuple<std::wstring, bool, bool>, FontFile> files_;
  // Resolved fallback files per character.
  std::map<wchar_t, FontFile> fallbacks_;
};

FontMetrics MetricsOf(FT_Face face, const FontSpec& font) {
  FontMetrics metrics;
  const int size = std::clamp(font.size, 1, kMaxFontSize);
  if (!face) {
    // Without a face: ascent is the size and descent a quarter, rounded up. Size 12 gives 12 + 3 =
    // 15.
    metrics.ascent = size;
    metrics.descent = (size + 3) / 4;
  } else {
    // Windows sizes lines by the OS/2 "win" metrics; use them when present
    // so layouts come out as they do there.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The max guards against a face that reports 0 units per em.
    const double scale = static_cast<double>(size) / std::max<int>(1, face->units_per_EM);
    // FreeType marks a missing OS/2 table with version 0xFFFF. Example: win ascent 1854, win
    // descent 434, 2048 units per em, size 16 gives 14 + 3 = 17.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      metrics.ascent = static_cast<int>(std::lround(os2->usWinAscent * scale));
      metrics.descent = static_cast<int>(std::lround(os2->usWinDescent * scale));
    } else {
      // Size metrics are 26.6 fixed point; the descender is negative, hence the negation.
      metrics.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
      metrics.descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    }
  }
  metrics.height = metrics.ascent + metrics.descent;
  return metrics;
}

// Advance of one character in 26.6 units.
long AdvanceOf(FT_Face primary, const FontSpec& font, wchar_t c) {
  // Without a face: size × 32 in 26.6 is half an em, and × 64 a full em from U+2E80 up. Size 12
  // makes 'a' 384, which is 6 px.
  if (!primary) return static_cast<long>(std::clamp(font.size, 1, kMaxFontSize)) * (c < 0x2E80 ? 32 : 64);
  FT_Face face = Engine::Instance().GlyphFace(font, primary, c);
  // A glyph that fails to load adds no width.
  if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) return 0;
  long advance = face->glyph->advance.x;
  if (font.bold) advance += 64;  // synthetic emboldening widens each glyph by a pixel
  return advance;
}

// Rounds 26.6 units to the nearest pixel (415 → 6) and caps at 2^28 so the result fits in int.
int PixelsOf(long advance26) { return static_cast<int>(std::min<long>((advance26 + 32) >> 6, 1L << 28)); }

// Korean separates its words by spaces: a Hangul syllable or letter is no
// place to break, as it is for Chinese and Japanese characters.
bool IsHangul(wchar_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F); }
// Breaks fall after a space or any character from U+2E80 up except Hangul, and before such
// characters too.
bool IsBreakableAfter(wchar_t c) { return c == L' ' || (c >= 0x2E80 && !IsHangul(c)); }
bool IsBreakableBefore(wchar_t c) { return c >= 0x2E80 && !IsHangul(c); }

// A "\n" ends a line, "\r" is dropped, and a space never causes a break, so spaces may run past
// the limit until the next break trims them.
std::vector<std::wstring> Wrap(FT_Face face, const FontSpec& font, const std::wstring& text, int maxWidth) {
  std::vector<std::wstring> lines;
  std::wstring line;
  long lineWidth = 0;
  // Widths are compared in 26.6 units. maxWidth below 1 counts as 1 px, which leaves each
  // non-space character on its own line.
  const long limit = static_cast<long>(std::max(1, maxWidth)) * 64;
  for (wchar_t c : text) {
    if (c == L'\n') {
      lines.push_back(line);
      line.clear();
      lineWidth = 0;
      continue;
    }
    if (c == L'\r') continue;
    const long advance = AdvanceOf(face, font, c);
    if (!line.empty() && lineWidth + advance > limit && c != L' ') {
      // Break at the last opportunity in the line, else right here.
      size_t cut = line.size();
      // If no break opportunity is found, cut stays at the end and the line breaks right before c.
      // Example: "hello wor" full and 'l' overflowing cuts after the space, pushes "hello" and
      // carries "wor", which becomes "worl".
      if (!IsBreakableBefore(c)) {
        for (size_t i = line.size(); i > 0; --i) {
          if (IsBreakableAfter(line[i - 1])) {
            cut = i;
            break;
          }
        }
      }
      std::wstring rest = line.substr(cut);
      std::wstring head = line.substr(0, cut);
      while (!head.empty() && head.back() == L' ') head.pop_back();
      lines.push_back(head);
      line = rest;
      lineWidth = 0;
      // The carried-over part is measured again, since it now starts the new line.
      for (wchar_t r : line) lineWidth += AdvanceOf(face, font, r);
    }
    line += c;
    lineWidth += advance;
  }
  // The last line is always pushed, so empty text gives one empty line and a trailing "\n" gives
  // an empty last line.
  lines.push_back(line);
  return lines;
}

long LineAdvance(FT_Face face, const FontSpec& font, const std::wstring& text) {
  long width = 0;
  for (wchar_t c : text) width += AdvanceOf(face, font, c);
  return width;
}

}  // namespace

FontMetrics GetFontMetrics(const FontSpec& font) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> guard(engine.lock);
  return MetricsOf(engine.Face(font), font);
}

TextExtent MeasureTextLine(const FontSpec& font, const std::wstring& text) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> guard(engine.lock);
  FT_Face face = engine.Face(font);
  // Advances are summed in 26.6 units and rounded once, so rounding does not add up across
  // characters.
  return TextExtent{PixelsOf(LineAdvance(face, font, text)), MetricsOf(face, font).height};
}

TextExtent MeasureTextWrapped(const FontSpec& font, const std::wstring& text, int maxWidth) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> guard(engine.lock);
  FT_Face face = engine.Face(font);
  const std::vector<std::wstring> lines = Wrap(face, font, text, maxWidth);
  TextExtent extent;
  // Wrapped lines are remeasured; the widest gives the width, and the height is the line count ×
  // line height.
  for (const std::wstring& line : lines) extent.width = std::max(extent.width, PixelsOf(LineAdvance(face, font, line)));
  extent.height = static_cast<int>(lines.size()) * MetricsOf(face, font).height;
  return extent;
}

std::vector<std::wstring> WrapTextLines(const FontSpec& font, const std::wstring& text, int maxWidth) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> guard(engine.lock);
  return Wrap(engine.Face(font), font, text, maxWidth);
}

TextBitmap RenderTextLine(const FontSpec& font, const std::wstring& text) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> guard(engine.lock);
  FT_Face face = engine.Face(font);
  const FontMetrics metrics = MetricsOf(face, font);
  // Faces without an italic style get slanted outlines instead.
  const bool slant = face && font.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
  TextBitmap bitmap;
  // Two pixels are kept in reserve, plus a quarter of the ascent when slanted, for the shear's
  // rightward lean. At least 1×1, so coverage is never empty.
  bitmap.width = std::max(1, PixelsOf(LineAdvance(face, font, text)) + 2 + (slant ? metrics.ascent / 4 : 0));
  bitmap.height = std::max(1, metrics.height);
  bitmap.baseline = metrics.ascent;
  // One coverage byte per pixel, row-major, with a stride of width.
  bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * bitmap.height, 0);
  if (!face) return bitmap;
  FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};  // x += 0.21 y, about 12 degrees
  // A transform stays on the face for later loads, so each face is reset afterwards. Cached
  // fallback faces get the shear per glyph and are reset after it.
  if (slant) FT_Set_Transform(face, &shear, nullptr);
  long pen = 0;
  for (wchar_t c : text) {
    FT_Face glyphFace = engine.GlyphFace(font, face, c);
    if (glyphFace != face && slant) FT_Set_Transform(glyphFace, &shear, nullptr);
    if (FT_Load_Char(glyphFace, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = glyphFace->glyph;
    const FT_Bitmap& glyph = slot->bitmap;
    // The glyph bitmap sits bitmap_left right of the rounded pen and bitmap_top above the
    // baseline. Pixels outside the canvas are clipped.
    const int originX = PixelsOf(pen) + slot->bitmap_left;
    const int originY = metrics.ascent - slot->bitmap_top;
    for (unsigned row = 0; row < glyph.rows; ++row) {
      const int y = originY + static_cast<int>(row);
      if (y < 0 || y >= bitmap.height) continue;
      for (unsigned col = 0; col < glyph.width; ++col) {
        const int x = originX + static_cast<int>(col);
        if (x < 0 || x >= bitmap.width) continue;
        const uint8_t value = glyph.buffer[row * glyph.pitch + col];
        uint8_t& cell = bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x];
        // Taking the maximum keeps overlapping glyph edges from adding up past full coverage.
        cell = std::max(cell, value);
        // Bold smears each pixel one to the right, matching the extra 64 units (1 px) of advance
        // here and in AdvanceOf.
        if (font.bold && x + 1 < bitmap.width) {
          uint8_t& next = bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x + 1];
          next = std::max(next, value);
        }
      }
    }
    pen += slot->advance.x + (font.bold ? 64 : 0);
    if (glyphFace != face && slant) FT_Set_Transform(glyphFace, nullptr, nullptr);
  }
  if (slant) FT_Set_Transform(face, nullptr, nullptr);
  if (font.underline) {
    // The underline is drawn one row below the baseline, clamped to the last row.
    const int y = std::min(bitmap.height - 1, metrics.ascent + 1);
    for (int x = 0; x < bitmap.width; ++x) bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x] = 255;
  }
  return bitmap;
}

std::string ResolvedFontFile(const FontSpec& font) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> guard(engine.lock);
  // Only the path is returned, not the face index; it is empty when fontconfig found nothing.
  return engine.Resolve(font).path;
}

}  // namespace Platform
