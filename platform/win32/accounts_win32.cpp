// Administrator probes and the console user on Windows: token membership in
// the built-in Administrators alias, the account's privilege level, and the
// terminal-services layer's view of the active console session.
#include <windows.h>
#include <lm.h>
#include <wtsapi32.h>

#include "platform/accounts.h"

namespace Platform {

bool IsProcessUserAdmin() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
    return false;
  BOOL member = FALSE;
  if (!::CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  ::FreeSid(administrators);
  return member != FALSE;
}

bool IsAccountAdmin(const std::wstring& userName) {
  LPBYTE buffer = nullptr;
  if (::NetUserGetInfo(nullptr, userName.c_str(), 1, &buffer) != NERR_Success || buffer == nullptr) return false;
  const bool admin = reinterpret_cast<USER_INFO_1*>(buffer)->usri1_priv == USER_PRIV_ADMIN;
  ::NetApiBufferFree(buffer);
  return admin;
}

bool ConsoleUserName(std::wstring& name) {
  const DWORD session = ::WTSGetActiveConsoleSessionId();
  if (session == 0xFFFFFFFF) return false;
  LPWSTR text = nullptr;
  DWORD bytes = 0;
  if (!::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSUserName, &text, &bytes) ||
      text == nullptr)
    return false;
  name = text;
  ::WTSFreeMemory(text);
  return true;
}

}  // namespace Platform
