// Depth-first order of a source's tree, children in their given order.
#include "platform/win32/window/accessible_tree_walk.h"

namespace Platform {

namespace {
// Far more than a skinned window draws; a malformed tree stops here.
constexpr size_t kMostNodes = 4096;
}  // namespace

std::vector<int> AccessibleDescendants(IAccessibleSource& source) {
  std::vector<int> order;
  std::vector<int> pending{0};
  while (!pending.empty() && order.size() < kMostNodes) {
    const int id = pending.back();
    pending.pop_back();
    // The node pointer holds only until the next call into the source.
    const AccessibleNode* node = source.Node(id);
    if (!node) continue;
    if (id != 0) order.push_back(id);
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      if (*child > 0) pending.push_back(*child);
    }
  }
  return order;
}

}  // namespace Platform
