// The nodes below a window's node 0, in the tree's order (each node, then
// its children in visual order): the window object's flat list of child
// elements, list items right after their list. Portable code.
#pragma once
#include <vector>

#include "platform/accessibility.h"

namespace Platform {

// Ids of every node below node 0, depth first. A tree that names a node
// twice (or loops) is cut off at a bound rather than walked forever.
std::vector<int> AccessibleDescendants(IAccessibleSource& source);

}  // namespace Platform
