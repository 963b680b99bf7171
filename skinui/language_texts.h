// Texts that follow the language: a control whose markup names a text of
// the multi-language string table (attribute textid="N") shows that text
// whenever the table has it, and keeps its own "text" otherwise; the same
// for its tooltip (tooltipid="N"), which names image-only controls.
#pragma once

namespace SkinUI {

class CControlUI;

// Sets the table's text on every control of the subtree that names one.
void ApplyLanguageTexts(CControlUI* root);

}  // namespace SkinUI
