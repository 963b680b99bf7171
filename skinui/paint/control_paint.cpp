// The paint hooks of the base control, labels and containers.
#include <optional>

#include "skinui/controls/control.h"
#include "skinui/controls/label.h"
#include "skinui/layouts/container.h"
#include "skinui/paint/painter.h"
#include "skinui/window_host.h"

namespace SkinUI {

// Each later step paints over the earlier ones, so the fore image ends up above text and border.
void CControlUI::DoPaint(CPainter& painter, const SkinRect& area) {
  if (!rect_.Intersects(area)) return;
  std::optional<CPainter::ClipScope> round;
  // The optional holds the rounded clip until the function returns, so all six steps are clipped
  // to the rounded shape.
  if (borderRound_.cx > 0 && borderRound_.cy > 0) round.emplace(painter, rect_, borderRound_);
  PaintBkColor(painter);
  PaintBkImage(painter);
  PaintStatusImage(painter);
  PaintText(painter);
  PaintBorder(painter);
  PaintForeImage(painter);
}

void CControlUI::PaintBkColor(CPainter& painter) { painter.FillBackground(rect_, bkColor_, bkColor2_, bkColor3_); }

void CControlUI::PaintBkImage(CPainter& painter) { painter.DrawImage(rect_, bkImage_); }

void CControlUI::PaintStatusImage(CPainter& /*painter*/) {}

void CControlUI::PaintText(CPainter& /*painter*/) {}

void CControlUI::PaintBorder(CPainter& painter) {
  // A zero focus border colour falls back to the plain border colour even while focused.
  const uint32_t color = IsFocused() && focusBorderColor_ != 0 ? focusBorderColor_ : borderColor_;
  painter.DrawBorder(rect_, borderSize_, color, borderRound_);
}

void CControlUI::PaintForeImage(CPainter& painter) { painter.DrawImage(rect_, foreImage_); }

void CLabelUI::DrawLabelText(CPainter& painter, const SkinRect& rect, uint32_t color) {
  if (text_.empty()) return;
  // 0 means "pick one": the control's own colour first, then the host's default, then a fixed
  // colour when there is no host.
  if (color == 0) {
    if (IsEnabled()) color = textColor_ != 0 ? textColor_ : (host_ ? host_->GetDefaultFontColor() : 0xFF000000);
    else color = disabledTextColor_ != 0 ? disabledTextColor_ : (host_ ? host_->GetDefaultDisabledColor() : 0xFFA7A6AA);
  }
  // With no host, a fixed font is used.
  const Platform::FontSpec font = host_ ? host_->GetFontSpec(font_) : Platform::FontSpec{L"微软雅黑", 12};
  painter.DrawText(rect, text_, font, color, textStyle_);
}

void CLabelUI::PaintText(CPainter& painter) {
  DrawLabelText(painter,
                SkinRect{rect_.left + textPadding_.left, rect_.top + textPadding_.top, rect_.right - textPadding_.right,
                         rect_.bottom - textPadding_.bottom},
                0);
}

void CContainerUI::DoPaint(CPainter& painter, const SkinRect& area) {
  if (!rect_.Intersects(area)) return;
  // Paints its own background, images, text and border first, so children draw over them.
  CControlUI::DoPaint(painter, area);
  const SkinRect inner = InnerRect();
  // The clip pops on return, covering both the children and the cover.
  CPainter::ClipScope clip(painter, inner);
  for (const auto& item : items_) {
    // Children outside the paint area or wholly in the inset are skipped without a call.
    if (!item->IsVisible() || !item->GetPos().Intersects(area) || !item->GetPos().Intersects(inner)) continue;
    item->DoPaint(painter, area);
  }
  // The cover paints last, over every child.
  if (CControlUI* cover = GetCover(); cover && cover->IsVisible()) cover->DoPaint(painter, area);
}

}  // namespace SkinUI
