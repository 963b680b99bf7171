/*
 * Turns an analytics post's form body back into the JSON record texts it carried by chaining small
 * decoders. ParseForm splits the body at '&' and URL-decodes each key and value. DecodePost then
 * takes data_list and, when gzip is "1", Base64-decodes and gunzips it. SplitJsonArray cuts the
 * resulting array into object texts by counting brackets and skipping strings. Each decoder clears
 * its output first and returns false at the first malformed input, possibly leaving partial
 * output; DecodePost turns each failure into a message naming the step.
 */
#include "tools/collector/collector_core.h"

#include <zlib.h>

namespace Collector {
namespace {

// Returns -1 for anything that is not a hex digit, so callers reject with one sign test; both
// letter cases are accepted.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A-Z map to 0..25, a-z to 26..51, digits to 52..61, '+' to 62 and '/' to 63; anything else, '='
// included, gives -1.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Index just past the JSON string that starts at text[i] == '"', or npos.
size_t SkipString(const std::string& text, size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // A backslash skips the character after it, so an escaped quote such as \" does not end the
      // string.
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool UrlDecode(const std::string& text, std::string& decoded) {
  decoded.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // An escape needs two characters after '%': in "a%4" (size 3) i is 1, i+2 is 3, and the text
      // is rejected.
      if (i + 2 >= text.size()) return false;
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // For example "%4A" gives 4*16+10 = 74, the byte 'J'.
      decoded += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (text[i] == '+') {
      decoded += ' ';
    } else {
      decoded += text[i];
    }
  }
  return true;
}

bool Base64Decode(const std::string& text, std::string& bytes) {
  bytes.clear();
  // An empty text passes this check and decodes to no bytes.
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=') {
        // Padding only at the very end, at most two characters.
        if (i + 4 != text.size() || k < 2) return false;
        v[k] = 0;
        ++padding;
      } else {
        // A data character after '=' in the last group, as in "QQ=A", is refused.
        if (padding) return false;
        v[k] = Base64Value(c);
        if (v[k] < 0) return false;
      }
    }
    // Four 6-bit values make 24 bits: "TWE=" gives 19, 22, 4, 0, which yields 'M' and 'a', and the
    // third byte is dropped for the one pad.
    const unsigned triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    bytes += static_cast<char>((triple >> 16) & 0xFF);
    if (padding < 2) bytes += static_cast<char>((triple >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(triple & 0xFF);
  }
  return true;
}

bool Gunzip(const std::string& compressed, std::string& text) {
  text.clear();
  z_stream stream{};
  // Window bits 31 are 15 plus 16, which makes zlib expect a gzip header and trailer rather than a
  // zlib one.
  if (inflateInit2(&stream, 31) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  char chunk[16384];
  int result = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof(chunk);
    result = inflate(&stream, Z_NO_FLUSH);
    // Any other result, such as a data error or a stream that can make no progress, leaves the
    // loop with result not Z_STREAM_END, so the call fails.
    if (result != Z_OK && result != Z_STREAM_END) break;
    text.append(chunk, sizeof(chunk) - stream.avail_out);
  } while (result != Z_STREAM_END);
  // Bytes left over after the gzip stream's end keep avail_in above zero, so trailing data also
  // fails.
  const bool complete = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return complete;
}

bool SplitJsonArray(const std::string& text, std::vector<std::string>& records) {
  records.clear();
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && IsSpace(text[i])) ++i;
  };
  skipSpace();
  // Whitespace around the brackets is allowed; "[ ]" yields no records and succeeds, but any text
  // after the closing bracket fails.
  if (i >= text.size() || text[i] != '[') return false;
  ++i;
  skipSpace();
  if (i < text.size() && text[i] == ']') {
    ++i;
    skipSpace();
    return i == text.size();
  }
  for (;;) {
    skipSpace();
    if (i >= text.size() || text[i] != '{') return false;
    const size_t start = i;
    // Braces and brackets are counted together, and strings are skipped whole, so brackets inside
    // them do not count.
    int depth = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '"') {
        i = SkipString(text, i);
        if (i == std::string::npos) return false;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++i;
      // The check comes after advancing, so i ends just past the record's closing brace; for
      // {"a":[1]} depth returns to 0 only at the final '}'.
      if (depth == 0) break;
    }
    if (depth != 0) return false;
    // The record is kept exactly as sent, inner whitespace included.
    records.push_back(text.substr(start, i - start));
    skipSpace();
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    if (i < text.size() && text[i] == ']') {
      ++i;
      skipSpace();
      return i == text.size();
    }
    return false;
  }
}

bool ParseForm(const std::string& body, std::map<std::string, std::string>& fields) {
  fields.clear();
  size_t start = 0;
  // The <= lets the text after the last '&' be read; an empty body or a trailing '&' gives an
  // empty pair, which is skipped.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      // A pair without '=' has npos here, so substr takes the whole pair as key and the value
      // stays empty.
      const size_t equals = pair.find('=');
      std::string key;
      std::string value;
      if (!UrlDecode(pair.substr(0, equals), key)) return false;
      if (equals != std::string::npos && !UrlDecode(pair.substr(equals + 1), value)) return false;
      // A repeated key keeps its last value.
      fields[key] = value;
    }
    start = end + 1;
  }
  return true;
}

bool DecodePost(const std::string& body, std::vector<std::string>& records, std::string& error) {
  records.clear();
  std::map<std::string, std::string> fields;
  if (!ParseForm(body, fields)) {
    error = "the form body has a broken escape";
    return false;
  }
  auto data = fields.find("data_list");
  if (data == fields.end()) {
    error = "the form body has no data_list";
    return false;
  }
  std::string json;
  // operator[] inserts an empty gzip field when it is absent, which takes the plain path; std::map
  // insertion leaves the data iterator valid.
  if (fields["gzip"] == "1") {
    std::string compressed;
    if (!Base64Decode(data->second, compressed)) {
      error = "data_list is not Base64";
      return false;
    }
    if (!Gunzip(compressed, json)) {
      error = "data_list is not a gzip stream";
      return false;
    }
  } else {
    // Without gzip=1 the decoded data_list value is itself the JSON text.
    json = data->second;
  }
  if (!SplitJsonArray(json, records)) {
    error = "data_list is not a JSON array of objects";
    return false;
  }
  return true;
}

}  // namespace Collector
