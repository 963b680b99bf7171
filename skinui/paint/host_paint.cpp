// Painting of a host's control tree into its canvas.
#include "skinui/paint/canvas.h"
#include "skinui/window_host.h"

namespace SkinUI {

void CWindowHostUI::Paint(CCanvas& /*canvas*/, const SkinRect& /*dirty*/, double /*scale*/) {}

}  // namespace SkinUI
