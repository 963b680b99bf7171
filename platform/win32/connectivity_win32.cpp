// Network connectivity on Windows: the network list manager (COM). COM is
// initialised here for the call when the calling thread has not done so.
#include <windows.h>
#include <netlistmgr.h>

#include "platform/connectivity.h"
#include "platform/win32/com_scope.h"

namespace Platform {
namespace {

// {DCB00C01-570F-4A9B-8D69-199FDBA5723B} and {DCB00000-570F-4A9B-8D69-199FDBA5723B}.
const CLSID kNetworkListManager = {0xDCB00C01, 0x570F, 0x4A9B, {0x8D, 0x69, 0x19, 0x9F, 0xDB, 0xA5, 0x72, 0x3B}};
const IID kINetworkListManager = {0xDCB00000, 0x570F, 0x4A9B, {0x8D, 0x69, 0x19, 0x9F, 0xDB, 0xA5, 0x72, 0x3B}};

}  // namespace

Connectivity QueryConnectivity() {
  ComScope com;
  Connectivity result;
  INetworkListManager* manager = nullptr;
  if (FAILED(::CoCreateInstance(kNetworkListManager, nullptr, CLSCTX_ALL, kINetworkListManager,
                                reinterpret_cast<void**>(&manager))) ||
      manager == nullptr) {
    result.managerAvailable = false;
    return result;
  }
  NLM_CONNECTIVITY flags = NLM_CONNECTIVITY_DISCONNECTED;
  if (SUCCEEDED(manager->GetConnectivity(&flags))) result.flags = static_cast<uint32_t>(flags);
  VARIANT_BOOL internet = VARIANT_FALSE;
  if (result.flags != 0 && SUCCEEDED(manager->IsConnectedToInternet(&internet)))
    result.internet = internet != VARIANT_FALSE;
  manager->Release();
  ::CoFreeUnusedLibraries();
  return result;
}

}  // namespace Platform
