/*
 * Parses skin markup, a small XML subset, into a flat table of element records and lets callers
 * walk it through lightweight nodes. Load copies the text and runs a recursive-descent parser that
 * appends one record per element. Each record is linked to its parent, first child and next
 * sibling by index, with record 0 an unused sentinel meaning no link. LoadFromMem first turns
 * UTF-8, UTF-16 or ANSI bytes into wide text, and LoadFromFile reads the bytes through the skin
 * resources. A failed parse empties the table and keeps a short message and the text at the
 * failing position. Nodes hold a pointer to the markup and an index.
 */
#include "skinui/skin_markup.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/wide_text.h"
#include "skinui/skin_resources.h"

namespace SkinUI {
namespace {

// Attributes past the 64th on one element are still parsed, but they are dropped.
constexpr size_t kMaxAttributes = 64;
// The top level is depth 0; a level deeper than 256 fails, which also bounds the parser's
// recursion.
constexpr size_t kMaxDepth = 256;
// Error messages are cut to 99 characters and the quoted context to 49.
constexpr size_t kMaxErrorText = 99;
constexpr size_t kMaxErrorContext = 49;

// Every control character counts as whitespace but NUL does not, so the skipping loops stop at the
// terminator.
bool IsWhitespace(wchar_t c) { return c > 0 && c <= L' '; }

// Whether the NUL-terminated text at `at` begins with the `length` characters
// of `word` (which holds no NUL). Compared one by one so that a text ending
// early is never read past its terminator.
bool TextStartsWith(const wchar_t* at, const wchar_t* word, size_t length) {
  size_t same = 0;
  while (same < length && at[same] == word[same]) ++same;
  return same == length;
}

// Colons and every character from 0x80 up are allowed, so prefixed and non-ASCII names parse as
// one identifier.
bool IsIdentifierChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
         c == L':' || c >= 0x80;
}

}  // namespace

// Recursive-descent parser over a NUL-terminated copy of the text.
class CSkinMarkup::Parser {
 public:
  // text_ refers to the caller's string and p_ points into it, so that string must outlive the
  // parser; Load passes its local copy.
  Parser(CSkinMarkup& owner, const std::wstring& text) : owner_(owner), text_(text), p_(text_.c_str()) {}

  // Top-level elements get the sentinel record 0 as their parent.
  bool Run() { return ParseLevel(0, 0); }

 private:
  // The cursor's offset, which Fail uses to quote the text from that point.
  size_t Pos() const { return static_cast<size_t>(p_ - text_.c_str()); }
  bool Fail(const wchar_t* message) { return owner_.Fail(message, text_, Pos()); }
  void SkipWhitespace() {
    while (IsWhitespace(*p_)) ++p_;
  }
  void SkipIdentifier() {
    while (*p_ != 0 && IsIdentifierChar(*p_)) ++p_;
  }

  // Text up to `end`, with entities resolved and whitespace kept.
  void ParseData(wchar_t end, std::wstring& out) {
    // Stops at `end` or at the terminator without consuming either; callers check which one it
    // was. Attribute values end at '"' and element text at '<', so '>' is kept literally in both.
    while (*p_ != 0 && *p_ != end) {
      if (*p_ == L'&') {
        ParseEntity(out);
        continue;
      }
      out += *p_++;
    }
  }

  void ParseEntity(std::wstring& out) {
    static const struct {
      const wchar_t* name;
      wchar_t value;
    } kEntities[] = {{L"amp;", L'&'}, {L"lt;", L'<'}, {L"gt;", L'>'}, {L"quot;", L'"'}, {L"apos;", L'\''}};
    // Only the five named entities are known: "&lt;" yields '<' and moves past the semicolon,
    // while "&copy;" or "&#38;" keep the '&' and leave the rest to be read as ordinary text.
    const wchar_t* after = p_ + 1;
    for (const auto& entity : kEntities) {
      const size_t length = std::char_traits<wchar_t>::length(entity.name);
      if (TextStartsWith(after, entity.name, length)) {
        out += entity.value;
        p_ = after + length;
        return;
      }
    }
    out += L'&';  // not an entity: a literal ampersand
    p_ = after;
  }

  bool ParseAttributes(Element& element) {
    SkipWhitespace();
    // An attribute list ends at '>' or '/'; a '/' not followed by '>' then fails as a start tag
    // that is not closed.
    while (*p_ != 0 && *p_ != L'>' && *p_ != L'/') {
      const wchar_t* nameStart = p_;
      SkipIdentifier();
      std::wstring name(nameStart, p_);
      SkipWhitespace();
      if (*p_ != L'=') return Fail(L"Error while parsing attributes");
      ++p_;
      SkipWhitespace();
      if (*p_++ != L'"') {
        if (p_[-1] == 0) --p_;  // never step past the terminator
        return Fail(L"Expected attribute value");
      }
      std::wstring value;
      ParseData(L'"', value);
      if (*p_ == 0) return Fail(L"Error while parsing attribute string");
      ++p_;
      // Duplicate names are all kept in order, and lookups by name return the first one.
      if (element.attributes.size() < kMaxAttributes) element.attributes.emplace_back(std::move(name), std::move(value));
      SkipWhitespace();
    }
    return true;
  }

  // Parses the elements of one level, whose parent record is `parent`.
  bool ParseLevel(size_t parent, size_t depth) {
    if (depth > kMaxDepth) return Fail(L"Nesting too deep");
    SkipWhitespace();
    // Index of the element last added at this level, or 0 before the first, so that the next
    // element can be linked as its sibling.
    size_t previous = 0;
    for (;;) {
      // The end of the text closes the document only at the top two levels.
      if (*p_ == 0 && parent <= 1) return true;
      SkipWhitespace();
      if (*p_ != L'<') return Fail(L"Expected start tag");
      // At a nested level this hands the end tag back to the caller, which matches it against the
      // open element's name.
      if (p_[1] == L'/') return true;  // the parent's end tag
      ++p_;
      SkipWhitespace();
      // Comments run to "->" and processing instructions to "?>". Neither makes a record, and one
      // left open runs to the end of the text.
      if (*p_ == L'!' || *p_ == L'?') {
        const wchar_t close = *p_ == L'!' ? L'-' : L'?';
        while (*p_ != 0 && !(p_[0] == close && p_[1] == L'>')) ++p_;
        if (*p_ != 0) p_ += 2;
        SkipWhitespace();
        continue;
      }
      SkipWhitespace();

      // The record is added and linked before its name and attributes are parsed; on failure Load
      // discards the whole table, so a half-built record is never seen.
      const size_t index = owner_.elements_.size();
      owner_.elements_.emplace_back();
      owner_.elements_[index].parent = parent;
      // The first element of a nested level becomes its parent's child. Top-level elements after
      // the first hang off it as siblings, so record 1 is the root.
      if (previous != 0) owner_.elements_[previous].next = index;
      else if (parent > 0) owner_.elements_[parent].child = index;
      previous = index;

      const wchar_t* nameStart = p_;
      SkipIdentifier();
      const std::wstring name(nameStart, p_);
      owner_.elements_[index].name = name;
      if (*p_ == 0) return Fail(L"Error parsing element name");
      if (!ParseAttributes(owner_.elements_[index])) return false;
      SkipWhitespace();
      // A self-closing element has no text and no children.
      if (p_[0] == L'/' && p_[1] == L'>') {
        p_ += 2;
      } else {
        if (*p_ != L'>') return Fail(L"Expected start-tag closing");
        ++p_;
        std::wstring data;
        // Only the text before the first child or end tag is kept; non-blank text after a child
        // fails in the nested level as a missing start tag.
        ParseData(L'<', data);
        owner_.elements_[index].data = std::move(data);
        // An element left open at the end of the text is accepted at the top two levels, as at the
        // start of the loop.
        if (*p_ == 0 && parent <= 1) return true;
        if (*p_ != L'<') return Fail(L"Expected end-tag start");
        if (p_[1] != L'/') {
          if (!ParseLevel(index, depth + 1)) return false;
        }
        if (p_[0] == L'<' && p_[1] == L'/') {
          p_ += 2;
          SkipWhitespace();
          // The name is matched as a prefix, and then '>' must follow after optional whitespace,
          // so "</ab>" does not close "a".
          if (!TextStartsWith(p_, name.c_str(), name.size())) {
            return Fail(L"Unmatched closing tag");
          }
          p_ += name.size();
          SkipWhitespace();
          if (*p_ != L'>') {
            if (*p_ != 0) ++p_;
            return Fail(L"Unmatched closing tag");
          }
          ++p_;
        }
      }
      SkipWhitespace();
    }
  }

  CSkinMarkup& owner_;
  const std::wstring& text_;
  const wchar_t* p_;
};

bool CSkinMarkup::Load(const std::wstring& text) {
  Release();
  // The parser reads up to the first NUL, as the text would end there anyway.
  const std::wstring copy(text.c_str());
  // Record 0 is a sentinel so that index 0 can mean no parent, child or sibling. Empty or
  // whitespace-only text loads with only the sentinel, and GetRoot then returns an invalid node.
  elements_.emplace_back();  // sentinel
  Parser parser(*this, copy);
  if (!parser.Run()) {
    // The message and context set by Fail are kept while the records are discarded.
    elements_.clear();
    return false;
  }
  return true;
}

bool CSkinMarkup::LoadFromMem(const uint8_t* bytes, size_t size, int encoding) {
  Release();
  // A null buffer is read as empty, which makes UTF-16 fail.
  if (!bytes) size = 0;
  std::wstring text;
  if (encoding == kUtf8) {
    // A UTF-8 byte order mark is dropped before conversion.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
      bytes += 3;
      size -= 3;
    }
    text = Platform::Utf8ToWideReplacing(std::string_view(reinterpret_cast<const char*>(bytes), size));
    // Like the system converter, the text ends at an embedded zero.
    const size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos) text.resize(zero);
  } else if (encoding == kUtf16) {
    // UTF-16 needs a byte order mark to pick the byte order and fails without one, with an empty
    // message since Release cleared it. A trailing odd byte is ignored: five bytes give the mark
    // and one unit.
    if (size < 2) return false;
    const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool big = bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (!little && !big) return false;
    std::u16string units;
    for (size_t i = 2; i + 1 < size; i += 2)
      units += static_cast<char16_t>(little ? (bytes[i] | (bytes[i + 1] << 8)) : ((bytes[i] << 8) | bytes[i + 1]));
    text = Platform::Utf16ToWide(units);
  } else {
    // Any other encoding value is read with the ANSI code page.
    text = Platform::MultiByteToWide(std::string(reinterpret_cast<const char*>(bytes), size), Platform::kCodePageAnsi);
  }
  return Load(text);
}

bool CSkinMarkup::LoadFromFile(const std::wstring& name) {
  Release();
  std::vector<uint8_t> bytes;
  std::wstring error;
  // Reads from the archive or the resource directory, as CSkinResources is set up, and its error
  // text is kept as the message. The bytes are always decoded as UTF-8.
  if (!CSkinResources::ReadSkinFile(name, bytes, error)) {
    error_ = error.substr(0, kMaxErrorText);
    return false;
  }
  return LoadFromMem(bytes.data(), bytes.size(), kUtf8);
}

void CSkinMarkup::Release() {
  elements_.clear();
  error_.clear();
  errorContext_.clear();
}

CSkinMarkupNode CSkinMarkup::GetRoot() const {
  // Fewer than two records means nothing was parsed or the last load failed; otherwise record 1 is
  // the first top-level element.
  if (elements_.size() < 2) return CSkinMarkupNode();
  return CSkinMarkupNode(this, 1);
}

bool CSkinMarkup::Fail(const std::wstring& message, const std::wstring& text, size_t position) {
  error_ = message.substr(0, kMaxErrorText);
  // The context is empty when the failure is at the end of the text.
  errorContext_ = position < text.size() ? text.substr(position, kMaxErrorContext) : std::wstring();
  return false;
}

std::wstring CSkinMarkupNode::GetName() const { return IsValid() ? markup_->elements_[index_].name : std::wstring(); }
std::wstring CSkinMarkupNode::GetValue() const { return IsValid() ? markup_->elements_[index_].data : std::wstring(); }

CSkinMarkupNode CSkinMarkupNode::GetChild() const {
  if (!IsValid() || markup_->elements_[index_].child == 0) return CSkinMarkupNode();
  return CSkinMarkupNode(markup_, markup_->elements_[index_].child);
}

CSkinMarkupNode CSkinMarkupNode::GetSibling() const {
  if (!IsValid() || markup_->elements_[index_].next == 0) return CSkinMarkupNode();
  return CSkinMarkupNode(markup_, markup_->elements_[index_].next);
}

CSkinMarkupNode CSkinMarkupNode::GetParent() const {
  if (!IsValid() || markup_->elements_[index_].parent == 0) return CSkinMarkupNode();
  return CSkinMarkupNode(markup_, markup_->elements_[index_].parent);
}

bool CSkinMarkupNode::HasChildren() const { return IsValid() && markup_->elements_[index_].child != 0; }

int CSkinMarkupNode::GetAttributeCount() const {
  return IsValid() ? static_cast<int>(markup_->elements_[index_].attributes.size()) : 0;
}

std::wstring CSkinMarkupNode::GetAttributeName(int index) const {
  // An invalid node has a count of 0, so this check also covers it.
  if (index < 0 || index >= GetAttributeCount()) return std::wstring();
  return markup_->elements_[index_].attributes[static_cast<size_t>(index)].first;
}

std::wstring CSkinMarkupNode::GetAttributeValue(int index) const {
  if (index < 0 || index >= GetAttributeCount()) return std::wstring();
  return markup_->elements_[index_].attributes[static_cast<size_t>(index)].second;
}

bool CSkinMarkupNode::HasAttribute(const std::wstring& name) const {
  if (!IsValid()) return false;
  for (const auto& attribute : markup_->elements_[index_].attributes) {
    if (attribute.first == name) return true;
  }
  return false;
}

// Missing and empty attributes both give empty text; HasAttribute tells them apart.
std::wstring CSkinMarkupNode::GetAttributeValue(const std::wstring& name) const {
  if (!IsValid()) return std::wstring();
  for (const auto& attribute : markup_->elements_[index_].attributes) {
    if (attribute.first == name) return attribute.second;
  }
  return std::wstring();
}

// Copies at most bufferChars - 1 characters and always terminates: "hello" into 4 characters gives
// "hel" and still returns true. Returns false only for a missing attribute or no buffer.
bool CSkinMarkupNode::GetAttributeValue(const std::wstring& name, wchar_t* buffer, size_t bufferChars) const {
  if (!HasAttribute(name) || !buffer || bufferChars == 0) return false;
  const std::wstring value = GetAttributeValue(name);
  const size_t count = std::min(value.size(), bufferChars - 1);
  std::char_traits<wchar_t>::copy(buffer, value.c_str(), count);
  buffer[count] = 0;
  return true;
}

}  // namespace SkinUI
