/*
 * Keeps non-owning lists of options for each group name, in a map ordered by name. Add ignores
 * repeats and Remove erases a group it empties. Forget takes a control out of every group but
 * leaves any emptied groups in place, and TakeAny hands members out one at a time until none
 * remain.
 */
#include "skinui/host/option_groups.h"

#include <algorithm>

namespace SkinUI {

void COptionGroups::Add(const std::wstring& group, CControlUI* option) {
  std::vector<CControlUI*>& members = groups_[group];
  if (std::find(members.begin(), members.end(), option) == members.end()) members.push_back(option);
}

std::vector<CControlUI*> COptionGroups::Get(const std::wstring& group) const {
  auto it = groups_.find(group);
  // Returns a copy, so callers may change the groups while going through the result.
  return it == groups_.end() ? std::vector<CControlUI*>() : it->second;
}

void COptionGroups::Remove(const std::wstring& group, CControlUI* option) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  it->second.erase(std::remove(it->second.begin(), it->second.end(), option), it->second.end());
  // A group emptied here is erased, so Get returns an empty list for it afterwards.
  if (it->second.empty()) groups_.erase(it);
}

void COptionGroups::Forget(CControlUI* control) {
  for (auto& group : groups_) {
    group.second.erase(std::remove(group.second.begin(), group.second.end(), control), group.second.end());
  }
}

CControlUI* COptionGroups::TakeAny() {
  while (!groups_.empty()) {
    auto group = groups_.begin();
    // Groups emptied by Forget or earlier takes are dropped here.
    if (group->second.empty()) {
      groups_.erase(group);
      continue;
    }
    // Takes the last member of the first group in name order.
    CControlUI* option = group->second.back();
    group->second.pop_back();
    return option;
  }
  return nullptr;
}

}  // namespace SkinUI
