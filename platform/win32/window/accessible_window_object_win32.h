// The IAccessible a window gives assistive clients (WM_GETOBJECT,
// OBJID_CLIENT), answered from the window's accessible source: the window
// is CHILDID_SELF and every other node a simple element whose child id is
// its node id, in one flat list (accessible_tree_walk.h). The object also
// enumerates those ids (IEnumVARIANT), which clients' AccessibleChildren
// needs: the ids are not 1..n.
// Lifetime: reference counted; clients may keep it after the window is gone.
// Disconnect() cuts it from the source, after which every call fails with
// RPC_E_DISCONNECTED. Calls arrive on the window's UI thread only (an
// apartment-threaded object).
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include "platform/accessibility.h"

namespace Platform {
namespace Win32Backend {

class AccessibleWindowObject final : public IAccessible, public IEnumVARIANT {
 public:
  // One reference, the caller's.
  AccessibleWindowObject(HWND hwnd, IAccessibleSource* source) : hwnd_(hwnd), source_(source) {}
  AccessibleWindowObject(const AccessibleWindowObject&) = delete;
  AccessibleWindowObject& operator=(const AccessibleWindowObject&) = delete;
  void Disconnect() { source_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: not offered (clients call IAccessible directly).
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override;
  // IEnumVARIANT: the child ids, VT_I4 each, from a cursor of this object.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* children, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

 private:
  ~AccessibleWindowObject() = default;
  // The node a client's child argument names (node 0 for CHILDID_SELF):
  // RPC_E_DISCONNECTED once disconnected, E_INVALIDARG for no such node.
  HRESULT Find(const VARIANT& child, const AccessibleNode*& node) const;
  // One of a node's texts as a new BSTR.
  HRESULT NodeText(const VARIANT& child, BSTR* out, std::wstring (*text)(const AccessibleNode&)) const;

  LONG references_ = 1;
  HWND hwnd_;
  IAccessibleSource* source_;
  ULONG cursor_ = 0;  // IEnumVARIANT's position
};

}  // namespace Win32Backend
}  // namespace Platform
