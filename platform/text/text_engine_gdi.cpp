// Text engine on GDI: fonts made with CreateFontW at the skin's pixel sizes
// (a height of -size), measured with GetTextExtentPoint32W and drawn
// white on black, grey-level antialiased, into a 32-bit DIB section whose
// green channel becomes the coverage mask. A skin face the system lacks
// falls back to the first installed of a short list (Microsoft YaHei,
// WenQuanYi Micro Hei, SimSun, Tahoma), so layout keeps working under Wine.
// Every call takes one lock around the engine's memory DC and font cache.
#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/code_page.h"
#include "platform/text_engine.h"

namespace Platform {
namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool HasFamily(HDC dc, const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, face.size());
  bool found = false;
  EnumFontFamiliesExW(dc, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

class Engine {
 public:
  static Engine& Instance() {
    static Engine engine;
    return engine;
  }
  std::mutex lock;

  Engine() : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_) SetMapMode(dc_, MM_TEXT);
  }
  ~Engine() {
    for (auto& entry : fonts_) DeleteObject(entry.second);
    if (dc_) DeleteDC(dc_);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  HDC Dc() const { return dc_; }

  // The installed family that serves a skin face.
  const std::wstring& Family(const std::wstring& face) {
    auto it = families_.find(face);
    if (it != families_.end()) return it->second;
    std::wstring chosen = L"Tahoma";
    const bool yahei = face.empty() || face == L"微软雅黑" || face == L"Microsoft YaHei";
    const wchar_t* const kFallbacks[] = {L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"SimSun", L"Tahoma"};
    if (!yahei && dc_ && HasFamily(dc_, face)) {
      chosen = face;
    } else if (dc_ && yahei && HasFamily(dc_, L"微软雅黑")) {
      chosen = L"微软雅黑";
    } else if (dc_) {
      for (const wchar_t* candidate : kFallbacks) {
        if (HasFamily(dc_, candidate)) {
          chosen = candidate;
          break;
        }
      }
    }
    return families_.emplace(face, chosen).first->second;
  }

  // Selects the font into the engine's DC; false when it cannot be made.
  bool Select(const FontSpec& font) {
    if (!dc_) return false;
    const int size = font.size > 0 ? (font.size > 1024 ? 1024 : font.size) : 12;
    const auto key = std::make_tuple(font.face, size, font.bold, font.underline, font.italic);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      HFONT made = CreateFontW(-size, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline, FALSE,
                               DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, Family(font.face).c_str());
      if (!made) return false;
      it = fonts_.emplace(key, made).first;
    }
    SelectObject(dc_, it->second);
    return true;
  }

 private:
  HDC dc_;
  std::map<std::tuple<std::wstring, int, bool, bool, bool>, HFONT> fonts_;
  std::map<std::wstring, std::wstring> families_;
};

// Estimates from the size, for when no font can be made.
FontMetrics EstimatedMetrics(const FontSpec& font) {
  const int em = font.size > 0 ? font.size : 12;
  FontMetrics metrics;
  metrics.ascent = (em * 4 + 4) / 5;
  metrics.descent = em - metrics.ascent + (em + 9) / 10;
  metrics.height = metrics.ascent + metrics.descent;
  return metrics;
}

// The caller holds the engine's lock.
FontMetrics MetricsLocked(Engine& engine, const FontSpec& font) {
  TEXTMETRICW tm;
  if (!engine.Select(font) || !GetTextMetricsW(engine.Dc(), &tm)) return EstimatedMetrics(font);
  return FontMetrics{tm.tmAscent, tm.tmDescent, tm.tmAscent + tm.tmDescent};
}

int WidthLocked(Engine& engine, const FontSpec& font, const std::wstring& text) {
  if (text.empty()) return 0;
  SIZE size{0, 0};
  if (engine.Select(font) && GetTextExtentPoint32W(engine.Dc(), text.c_str(), static_cast<int>(text.size()), &size)) {
    return size.cx;
  }
  const int em = font.size > 0 ? font.size : 12;
  int width = 0;
  for (wchar_t c : text) width += c >= 0x1100 ? em : (em + 1) / 2;
  return width;
}

// Korean separates its words by spaces: Hangul stays inside its word.
bool IsHangul(wchar_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7A3);
}
bool IsBreakableWide(wchar_t c) { return c >= 0x1100 && !IsHangul(c); }

// Breaks one paragraph (no "\n") into lines of at most maxWidth pixels:
// at spaces and between wide (CJK) characters; an over-long word between
// characters.
void WrapParagraph(Engine& engine, const FontSpec& font, const std::wstring& text, int maxWidth,
                   std::vector<std::wstring>& lines) {
  std::wstring line;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i + 1;
    if (!IsBreakableWide(text[i]) && text[i] != L' ') {
      while (end < text.size() && text[end] != L' ' && !IsBreakableWide(text[end])) ++end;
    }
    const std::wstring unit = text.substr(i, end - i);
    i = end;
    // Extents only grow as characters are added: a unit that fits goes whole.
    if (!line.empty()) {
      if (WidthLocked(engine, font, line + unit) <= maxWidth) {
        line += unit;
        continue;
      }
      while (!line.empty() && line.back() == L' ') line.pop_back();
      lines.push_back(line);
      line.clear();
      if (unit == L" ") continue;
    }
    if (WidthLocked(engine, font, unit) <= maxWidth) {
      line = unit;
      continue;
    }
    for (wchar_t c : unit) {  // an over-long word, between characters
      if (!line.empty() && WidthLocked(engine, font, line + c) > maxWidth) {
        lines.push_back(line);
        line.clear();
      }
      line += c;
    }
  }
  lines.push_back(line);
}

std::vector<std::wstring> WrapLocked(Engine& engine, const FontSpec& font, const std::wstring& text, int maxWidth) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    const size_t newline = text.find(L'\n', start);
    WrapParagraph(engine, font,
                  text.substr(start, newline == std::wstring::npos ? std::wstring::npos : newline - start), maxWidth,
                  lines);
    if (newline == std::wstring::npos) break;
    start = newline + 1;
  }
  return lines;
}

}  // namespace

FontMetrics GetFontMetrics(const FontSpec& font) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> hold(engine.lock);
  return MetricsLocked(engine, font);
}

TextExtent MeasureTextLine(const FontSpec& font, const std::wstring& text) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> hold(engine.lock);
  return TextExtent{WidthLocked(engine, font, text), MetricsLocked(engine, font).height};
}

std::vector<std::wstring> WrapTextLines(const FontSpec& font, const std::wstring& text, int maxWidth) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> hold(engine.lock);
  return WrapLocked(engine, font, text, maxWidth);
}

TextExtent MeasureTextWrapped(const FontSpec& font, const std::wstring& text, int maxWidth) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> hold(engine.lock);
  TextExtent extent;
  const std::vector<std::wstring> lines = WrapLocked(engine, font, text, maxWidth);
  for (const std::wstring& line : lines) {
    const int width = WidthLocked(engine, font, line);
    if (width > extent.width) extent.width = width;
  }
  extent.height = MetricsLocked(engine, font).height * static_cast<int>(lines.size());
  return extent;
}

TextBitmap RenderTextLine(const FontSpec& font, const std::wstring& text) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> hold(engine.lock);
  const FontMetrics metrics = MetricsLocked(engine, font);
  TextBitmap bitmap;
  bitmap.width = WidthLocked(engine, font, text);
  bitmap.height = metrics.height;
  bitmap.baseline = metrics.ascent;
  // Italic glyphs lean past their advance: the mask is wider by the overhang.
  if (font.italic && bitmap.width > 0) bitmap.width += (font.size + 3) / 4;
  bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);
  if (bitmap.width <= 0 || bitmap.height <= 0 || !engine.Select(font)) return bitmap;
  const int width = bitmap.width;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -bitmap.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(engine.Dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!target || !bits) {
    if (target) DeleteObject(target);
    return bitmap;
  }
  HGDIOBJ previous = SelectObject(engine.Dc(), target);
  std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(width) * bitmap.height, 0u);
  SetBkMode(engine.Dc(), TRANSPARENT);
  SetTextColor(engine.Dc(), RGB(255, 255, 255));
  SetTextAlign(engine.Dc(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
  TextOutW(engine.Dc(), 0, 0, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
      bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x] = static_cast<uint8_t>((pixel >> 8) & 0xFF);
    }
  }
  SelectObject(engine.Dc(), previous);
  DeleteObject(target);
  return bitmap;
}

std::string ResolvedFontFile(const FontSpec& font) {
  Engine& engine = Engine::Instance();
  std::lock_guard<std::mutex> hold(engine.lock);
  // GDI names families, not files: the family that serves the face.
  return WideToMultiByte(engine.Family(font.face), kCodePageUtf8);
}

}  // namespace Platform
