// What the installer's private folders on Windows (the per-attempt staging
// folder, the resume folder) are made of: a protected DACL for SYSTEM and
// one account, and a path that no junction can lead elsewhere.
#pragma once
#include <string>

namespace Platform {

// The account a private folder is for, as an SDDL trustee: the
// administrators ("BA") in an elevated process, else the token user's SID;
// empty on failure.
std::wstring PrivateFolderAccount();
// Every step from the drive down is a plain folder, no reparse point.
bool NoReparsePointOnTheWay(const std::wstring& folder);
// Makes `path` with a protected DACL (nothing inherited): full access for
// SYSTEM and `account` alone, for the folder and all made in it; with
// `makeOwner`, `account` owns it. Fails on anything of that name already
// there, a junction included; `error` then holds the system's code.
bool CreateProtectedFolder(const std::wstring& path, const std::wstring& account, bool makeOwner, unsigned long& error);

}  // namespace Platform
