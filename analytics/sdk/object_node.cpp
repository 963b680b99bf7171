/*
 * Turns an ObjectNode of typed properties into one line of JSON object text, and provides merge
 * and lookup on the node's value map. ToJson walks the node's values and hands each to
 * AppendValue, which chooses the format by type. Numbers go through FormatJsonNumber, strings are
 * escaped, date-times become local-time text and nested objects recurse. The number and date
 * helpers do not depend on the process locale's decimal point and do not race on localtime's
 * shared buffer.
 */
#include "analytics/sdk/object_node.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace analytics_sdk {
namespace utils {

// Keys present in both nodes take other's value; keys found only in this node stay as they are.
void ObjectNode::Merge(const ObjectNode& other) {
  for (const auto& entry : other.values_) values_[entry.first] = entry.second;
}

// The returned pointer points into the map and stays valid only until the node is changed.
const PropertyValue* ObjectNode::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace utils

// Escapes only the quote, the backslash and five named control characters. Every other byte,
// including multi-byte UTF-8 sequences, is copied unchanged.
std::string EscapeJsonString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string FormatJsonNumber(double value) {
  // "%g" (six digits) with a point whatever the process locale is. No
  // stream: streams bring the whole locale machinery into the installer.
  char text[32];
  // Example: 1234567.0 gives "1.23457e+06". A failed or truncated format yields "0".
  const int length = std::snprintf(text, sizeof text, "%.6g", value);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return "0";
  const char point = std::localeconv()->decimal_point[0];
  std::string result(text, static_cast<size_t>(length));
  // Example: 0.5 under a locale whose decimal point is ',' first reads "0,5" and becomes "0.5".
  if (point != '.') std::replace(result.begin(), result.end(), point, '.');
  return result;
}

std::string FormatLocalDateTime(int64_t seconds, int milliseconds) {
  // std::localtime shares one buffer per process; the lock keeps our callers apart.
  static std::mutex localTimeMutex;
  std::tm local{};
  {
    std::lock_guard<std::mutex> lock(localTimeMutex);
    const std::time_t t = static_cast<std::time_t>(seconds);
    const std::tm* converted = std::localtime(&t);
    // If the conversion fails, the zeroed tm is formatted instead.
    if (converted) local = *converted;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, milliseconds);
  return buffer;
}

namespace {

// DateTime values take their seconds from IntValue and their fraction from Milliseconds.
void AppendValue(std::string& out, const PropertyValue& value) {
  switch (value.Type()) {
    case PropertyValueType::Number: out += FormatJsonNumber(value.NumberValue()); break;
    case PropertyValueType::Int: out += std::to_string(value.IntValue()); break;
    case PropertyValueType::String:
      out += '"';
      out += EscapeJsonString(value.StringValue());
      out += '"';
      break;
    case PropertyValueType::DateTime:
      out += '"';
      out += FormatLocalDateTime(value.IntValue(), value.Milliseconds());
      out += '"';
      break;
    case PropertyValueType::Bool: out += value.BoolValue() ? "true" : "false"; break;
    case PropertyValueType::Object: out += ToJson(value.ObjectValue()); break;
  }
}

}  // namespace

// An empty node gives "{}". The output has no spaces or line breaks, so each record fits on one
// line of the data file.
std::string ToJson(const utils::ObjectNode& node) {
  std::string out = "{";
  bool first = true;
  for (const auto& entry : node.Values()) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += entry.first;  // key rules make escaping unnecessary
    out += "\":";
    AppendValue(out, entry.second);
  }
  out += '}';
  return out;
}

}  // namespace analytics_sdk
