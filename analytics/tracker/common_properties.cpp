/*
 * Builds the super-property node from CommonPropertyInputs. Fixed keys cover the application, its
 * edition, the platform and SDK identity, the locale and the screen. The download-app and user
 * keys are added only when their value is non-empty.
 */
#include "analytics/tracker/common_properties.h"

#include "analytics/pk_event_records.h"

namespace pelko {
namespace analytics {

analytics_sdk::PropertiesNode BuildCommonProperties(const CommonPropertyInputs& in) {
  analytics_sdk::PropertiesNode node;
  // The application name is sent under two keys, here and as $app_id.
  node.SetString("pk_app_id", in.appName);
  node.SetString("$app_version", in.appVersion);
  node.SetString("$app_id", in.appName);
  node.SetString("pk_app_store", in.appStore);
  // Throws for an edition outside the list of two, which makes init fail.
  node.SetString("pk_edition", toString(static_cast<Edition>(in.edition)));
  if (!in.dlAppId.empty()) node.SetString("pk_dlapp_id", in.dlAppId);
  if (!in.dlAppVersion.empty()) node.SetString("pk_dlapp_version", in.dlAppVersion);
  node.SetString("pk_app_platform", in.os.appPlatform);
  node.SetString("pk_track_type", "Client");
  node.SetString("pk_sdk_version", "3.3.8");
  node.SetString("pk_sdk", "WindowsCPP");
  node.SetString("$os", in.os.os);
  node.SetString("$os_version", in.os.osVersion);
  node.SetString("pk_l10n_locale", in.locale.locale);
  node.SetString("pk_l10n_language", in.locale.language);
  node.SetString("pk_l10n_country", in.locale.country);
  // The screen size is narrowed to int32_t, the type SetInt takes.
  node.SetInt("$screen_height", static_cast<int32_t>(in.screen.height));
  node.SetInt("$screen_width", static_cast<int32_t>(in.screen.width));
  // Left out while nobody is logged in. After a collector change, init has already cleared the
  // user id, so the key is absent.
  if (!in.userId.empty()) node.SetString("pk_user_id", in.userId);
  return node;
}

}  // namespace analytics
}  // namespace pelko
