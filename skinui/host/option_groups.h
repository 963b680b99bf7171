// COptionGroups: the options of one window by group name, so selecting one
// can deselect the others of its group. Members are non-owning.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace SkinUI {

class CControlUI;

class COptionGroups {
 public:
  void Add(const std::wstring& group, CControlUI* option);  // once per group
  std::vector<CControlUI*> Get(const std::wstring& group) const;
  void Remove(const std::wstring& group, CControlUI* option);  // an emptied group goes
  // Drops a control that is going away from every group.
  void Forget(CControlUI* control);
  // Takes one member out (the last of the first group that has one); null
  // once there is none. The host hands each back before it goes.
  CControlUI* TakeAny();

 private:
  std::map<std::wstring, std::vector<CControlUI*>> groups_;
};

}  // namespace SkinUI
