// The enumerations' texts; a value outside a list throws PkException.
#include <iterator>

#include "analytics/pk_event_records.h"
#include "analytics/pk_exception.h"

namespace pelko {
namespace analytics {
namespace {

// Maps a value to its position in the table, so each table's order has to match its enumeration. A
// negative or too large value throws with prefix + value + "]!", for example "Unknown edition
// [2]!". The __LINE__ in the exception is this function's line, not the caller's.
template <size_t N>
std::string Lookup(const char* const (&texts)[N], int value, const char* function, const std::string& prefix,
                   bool appendValue = true) {
  if (value >= 0 && value < static_cast<int>(N)) return texts[value];
  throw PkException("AnalyticsTrackerImpl", function, __LINE__,
                    appendValue ? prefix + std::to_string(value) + "]!" : prefix);
}

}  // namespace

// The position is the event's value, so 0 is "Activity" and 14 is "AppOpenNotification".
std::string toString(PkEventType value) {
  static const char* const kTexts[] = {"Activity", "PaLaunchPal", "Login", "Click", "View", "Cashier", "Share",
                                       "Task", "File", "Order", "Payment", "Uninstall", "Update", "Crashed",
                                       "AppOpenNotification"};
  return Lookup(kTexts, static_cast<int>(value), "toString", "Unknown Event [");
}

// Takes a plain int, so any number can reach the range check. Example: 9 gives "pelkouserid" and
// 12 throws.
std::string userType(int value) {
  static const char* const kTexts[] = {"unknown", "mobilephone", "email", "weixin", "qq", "deviceid",
                                       "baidu", "huawei", "apple", "pelkouserid", "google", "facebook"};
  return Lookup(kTexts, value, "userType", "Unknown user type [");
}

// 0 gives "Success" and 3 gives "Unknown". A value of 4 or more throws.
std::string toString(PkResult value) {
  static const char* const kTexts[] = {"Success", "Cancelled", "Fail", "Unknown"};
  return Lookup(kTexts, static_cast<int>(value), "toString", "Unknown task result [");
}

std::string toString(PkClickType value) {
  static const char* const kTexts[] = {"Button", "Banner", "Tutorial", "File", "Others"};
  return Lookup(kTexts, static_cast<int>(value), "toString", "Unknown ClickType [");
}

// With appendValue false the message is the prefix alone, without the value or the closing "]!".
std::string ioTypeToString(int value) {
  static const char* const kTexts[] = {"Input", "Output"};
  return Lookup(kTexts, value, "toString", "the io type is invalid", false);
}

// Example: 1 gives "USD" and 11 throws "Unknown currency [11]!".
std::string currencyToString(int value) {
  static const char* const kTexts[] = {"CNY", "USD", "EUR", "HKD", "TWD", "MOP", "SGD", "JPY", "KRW", "INR", "GBP"};
  return Lookup(kTexts, value, "toString", "Unknown currency [");
}

// Ten entries, so the valid values run from 0 to 9.
std::string paidPlatformToString(int value) {
  static const char* const kTexts[] = {"Alipay", "WeChatPay", "PayPal", "Tenpay", "CIECC",
                                       "GooglePay", "HuaweiPay", "AppleIAP", "Paddle", "ChinaUnionPay"};
  return Lookup(kTexts, value, "toString", "Unknown paid platform [");
}

std::string iapTypeToString(int value) {
  static const char* const kTexts[] = {"Consumable", "NonConsumable", "AutoRenewable", "NonRenewable"};
  return Lookup(kTexts, value, "toString", "Unknown pkIapType [");
}

std::string updateOpToString(int value) {
  // The texts are sent exactly as written here, so changing a spelling changes the recorded data.
  static const char* const kTexts[] = {"UpdateCheck", "DownloadStart", "DownloadEnd", "UpgrateStart", "UpgrateEnd"};
  return Lookup(kTexts, value, "toString", "Unknown PkUpdateOp [");
}

std::string updateResultToString(int value) {
  static const char* const kTexts[] = {"Success", "Cancelled", "Timeout", "Fail", "Latest", "Updateable"};
  return Lookup(kTexts, value, "toString", "Unknown PkUpdateResult [");
}

// Used by BuildCommonProperties. This is where an unknown configured edition turns into an init
// failure.
std::string toString(Edition value) {
  static const char* const kTexts[] = {"china", "overseas"};
  return Lookup(kTexts, static_cast<int>(value), "toString", "Unknown edition [");
}

}  // namespace analytics
}  // namespace pelko
