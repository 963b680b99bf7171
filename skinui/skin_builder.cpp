/*
 * Turns skin markup into a control tree. Build gives each outermost call one budget. BuildInWindow
 * loads the markup, registers the root's declarations and window attributes with the host, and
 * hands the root's children to BuildLevel, which creates each element, recurses into its children,
 * attaches it to its parent and applies attributes. Include elements start a nested builder that
 * shares the same budget and include depth, so one count bounds a whole window, includes and all.
 * When the budget runs out, everything this build added to the parent is removed and nothing is
 * returned.
 */
#include "skinui/skin_builder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/module_resources.h"
#include "skinui/attribute_values.h"
#include "skinui/controls/button.h"
#include "skinui/controls/control.h"
#include "skinui/controls/edit.h"
#include "skinui/controls/label.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/layouts/container.h"
#include "skinui/layouts/horizontal_layout.h"
#include "skinui/layouts/tab_layout.h"
#include "skinui/layouts/vertical_layout.h"
#include "skinui/controls/combo.h"
#include "skinui/language_texts.h"
#include "skinui/multi_language.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

// An Include nested deeper than this is skipped; the build does not fail.
constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxIncludeCount = 1000;  // repetitions of one Include

bool IsDeclaration(const std::wstring& name) {
  // ProcessDeclarations handles these only as direct children of the root. BuildLevel skips them
  // at every level, so nested ones have no effect.
  return EqualsNoCase(name, L"Image") || EqualsNoCase(name, L"Font") || EqualsNoCase(name, L"Default") ||
         EqualsNoCase(name, L"MultiLanguage");
}

bool IsNumber(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text) {
    // Only digits count: a sign, a space or empty text makes it a name rather than a resource
    // number.
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

}  // namespace

// What is left of one window's budget (kMaxBuildsPerWindow) and how deep
// its includes nest.
struct CSkinBuilder::BuildBudget {
  int buildsLeft = kMaxBuildsPerWindow;
  bool exceeded = false;
  int includeDepth = 0;

  // Takes one unit; false once the budget is spent.
  bool Spend() {
    // exceeded stays set once reached, so every later call fails too. With 2 units left, two calls
    // succeed and the third sets exceeded.
    if (buildsLeft <= 0) exceeded = true;
    if (exceeded) return false;
    --buildsLeft;
    return true;
  }
};

std::unique_ptr<CControlUI> CreateBuiltinControl(const std::wstring& name) {
  // Names compare case-insensitively, and VBox and HBox are aliases. An unknown name gives null so
  // that CreateControl can ask the callback.
  if (EqualsNoCase(name, L"Control")) return std::make_unique<CControlUI>();
  if (EqualsNoCase(name, L"Label")) return std::make_unique<CLabelUI>();
  if (EqualsNoCase(name, L"Button")) return std::make_unique<CButtonUI>();
  if (EqualsNoCase(name, L"Option")) return std::make_unique<COptionUI>();
  if (EqualsNoCase(name, L"CheckBox")) return std::make_unique<CCheckBoxUI>();
  if (EqualsNoCase(name, L"Progress")) return std::make_unique<CProgressUI>();
  if (EqualsNoCase(name, L"Edit")) return std::make_unique<CEditUI>();
  if (EqualsNoCase(name, L"Container")) return std::make_unique<CContainerUI>();
  if (EqualsNoCase(name, L"VerticalLayout") || EqualsNoCase(name, L"VBox")) return std::make_unique<CVerticalLayoutUI>();
  if (EqualsNoCase(name, L"HorizontalLayout") || EqualsNoCase(name, L"HBox")) {
    return std::make_unique<CHorizontalLayoutUI>();
  }
  if (EqualsNoCase(name, L"TabLayout")) return std::make_unique<CTabLayoutUI>();
  if (EqualsNoCase(name, L"Combo")) return std::make_unique<CComboUI>();
  return nullptr;
}

std::unique_ptr<CControlUI> CSkinBuilder::Create(const std::wstring& markup, const std::wstring& type,
                                                 ISkinBuilderCallback* callback, CWindowHostUI* host) {
  // Only the first top-level control comes back; with no parent, the caller owns it.
  return Build(markup, type, callback, host, nullptr).owned;
}

CControlUI* CSkinBuilder::CreateInto(const std::wstring& markup, const std::wstring& type,
                                     ISkinBuilderCallback* callback, CWindowHostUI* host, CControlUI* parent) {
  // With a parent, the built controls belong to its container, and the returned pointer is the
  // first of them.
  return Build(markup, type, callback, host, parent).first;
}

CSkinBuilder::Built CSkinBuilder::Build(const std::wstring& markup, const std::wstring& type,
                                        ISkinBuilderCallback* callback, CWindowHostUI* host, CControlUI* parent) {
  // The outermost build: a fresh budget, and nothing of a build that spent it survives.
  BuildBudget budget;
  // The count is recorded before building so that on overflow every child appended after this
  // point can be removed from the end, leaving earlier children untouched.
  auto* container = parent ? static_cast<IContainerUI*>(parent->GetInterface(L"IContainer")) : nullptr;
  const int countBefore = container ? container->GetCount() : 0;
  Built result = BuildInWindow(markup, type, callback, host, parent, budget);
  if (!budget.exceeded) {
    // A window built after a language was chosen shows that language.
    ApplyLanguageTexts(parent ? parent : result.owned.get());
    return result;
  }
  while (container && container->GetCount() > countBefore) container->RemoveAt(container->GetCount() - 1);
  return Built{};
}

CSkinBuilder::Built CSkinBuilder::BuildInWindow(const std::wstring& markup, const std::wstring& type,
                                                ISkinBuilderCallback* callback, CWindowHostUI* host,
                                                CControlUI* parent, BuildBudget& budget) {
  // Kept so that CreateControl can ask for custom controls during this build.
  callback_ = callback;
  if (!LoadMarkup(markup, type)) return Built{};
  const CSkinMarkupNode root = markup_.GetRoot();
  if (!root.IsValid()) return Built{};
  if (host) {
    ProcessDeclarations(root, host);
    // Root attributes become window settings only when the root is Window and the host has a
    // window; otherwise they are ignored.
    if (EqualsNoCase(root.GetName(), L"Window") && host->HasWindow()) {
      for (int i = 0; i < root.GetAttributeCount(); ++i) {
        host->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
      }
    }
  }
  // The root itself never becomes a control, so building starts at its first child.
  return BuildLevel(root.GetChild(), parent, host, budget);
}
bool CSkinBuilder::LoadMarkup(const std::wstring& markup, const std::wstring& type) {
  // There are three sources. Text starting with '<' is the markup itself. With a type, the markup
  // is a module resource found by number (digits only) or by name and read as UTF-8. Otherwise it
  // is a file path. For example, "101" with type "XML" loads resource 101.
  if (!markup.empty() && markup[0] == L'<') return markup_.Load(markup);
  if (!type.empty()) {
    // Remembered so that Includes with numeric sources look in the same resource type.
    type_ = type;
    Platform::ModuleResource resource;
    const bool found = IsNumber(markup) ? Platform::FindModuleResource(type, static_cast<unsigned>(ParseInt(markup)), resource)
                                        : Platform::FindModuleResource(type, markup, resource);
    if (!found) return false;
    return markup_.LoadFromMem(resource.data, resource.size, CSkinMarkup::kUtf8);
  }
  return markup_.LoadFromFile(markup);
}

void CSkinBuilder::ProcessDeclarations(const CSkinMarkupNode& root, CWindowHostUI* host) {
  for (CSkinMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
    const std::wstring name = node.GetName();
    if (EqualsNoCase(name, L"Image")) {
      const std::wstring image = node.GetAttributeValue(L"name");
      const std::wstring maskText = node.GetAttributeValue(L"mask");
      // Without a mask attribute the mask is 0.
      const uint32_t mask = maskText.empty() ? 0 : ParseColor(maskText);
      host->GetImageEx(image, node.GetAttributeValue(L"restype"), mask,
                       node.GetAttributeValue(L"shared") == L"true");
    } else if (EqualsNoCase(name, L"Font")) {
      // A Font without a non-negative id or a name is ignored, and its size defaults to 12. The
      // flags are set only by the exact text "true".
      const int id = node.HasAttribute(L"id") ? ParseInt(node.GetAttributeValue(L"id")) : -1;
      const std::wstring face = node.GetAttributeValue(L"name");
      const int size = node.HasAttribute(L"size") ? ParseInt(node.GetAttributeValue(L"size")) : 12;
      const bool bold = node.GetAttributeValue(L"bold") == L"true";
      const bool underline = node.GetAttributeValue(L"underline") == L"true";
      const bool italic = node.GetAttributeValue(L"italic") == L"true";
      const bool isDefault = node.GetAttributeValue(L"default") == L"true";
      const bool shared = node.GetAttributeValue(L"shared") == L"true";
      if (id >= 0 && !face.empty()) {
        host->AddFont(id, face, size, bold, underline, italic, shared);
        // The default font is set only when the font itself was registered.
        if (isDefault) host->SetDefaultFont(face, size, bold, underline, italic, shared);
      }
    } else if (EqualsNoCase(name, L"Default")) {
      const std::wstring element = node.GetAttributeValue(L"name");
      const std::wstring value = node.GetAttributeValue(L"value");
      // Both the element name and the value must be non-empty.
      if (!element.empty() && !value.empty()) {
        host->AddDefaultAttributeList(element, value, node.GetAttributeValue(L"shared") == L"true");
      }
    } else if (EqualsNoCase(name, L"MultiLanguage")) {
      const int id = node.HasAttribute(L"id") ? ParseInt(node.GetAttributeValue(L"id")) : -1;
      const std::wstring value = node.GetAttributeValue(L"value");
      if (id >= 0 && !value.empty()) SetMultiLanguageText(id, value);
    }
  }
}

std::unique_ptr<CControlUI> CSkinBuilder::CreateControl(const std::wstring& name) {
  if (std::unique_ptr<CControlUI> control = CreateBuiltinControl(name)) return control;
  // Built-in names take precedence over custom controls of the same name.
  return callback_ ? callback_->CreateCustomControl(name) : nullptr;
}

CSkinBuilder::Built CSkinBuilder::BuildLevel(const CSkinMarkupNode& first, CControlUI* parent, CWindowHostUI* host,
                                             BuildBudget& budget) {
  Built result;
  // The loop stops at the first element after the budget runs out, including when a nested level
  // used it up.
  for (CSkinMarkupNode node = first; node.IsValid() && !budget.exceeded; node = node.GetSibling()) {
    const std::wstring name = node.GetName();
    if (IsDeclaration(name)) continue;

    if (EqualsNoCase(name, L"Include")) {
      const std::wstring source = node.GetAttributeValue(L"source");
      // A missing count means 1, a larger count is cut to 1000, and a zero or negative count skips
      // the Include.
      const int count = std::min(kMaxIncludeCount, node.HasAttribute(L"count") ? ParseInt(node.GetAttributeValue(L"count")) : 1);
      if (source.empty() || count <= 0 || budget.includeDepth >= kMaxIncludeDepth) continue;
      // The depth counts nested Include elements, not repetitions, and is restored after the loop.
      ++budget.includeDepth;
      for (int i = 0; i < count; ++i) {
        if (!budget.Spend()) break;  // every load counts, even one that yields no control
        CSkinBuilder builder;
        // Numeric sources reuse this builder's resource type, while named sources load as files or
        // as markup.
        const std::wstring type = IsNumber(source) ? type_ : std::wstring();
        // At the top level there is no container to keep what it built: it goes with `made`.
        const Built made = builder.BuildInWindow(source, type, callback_, host, parent, budget);
        if (!builder.GetMarkup().IsValid()) break;  // a source that does not load will not load next time either
      }
      --budget.includeDepth;
      continue;
    }

    // Every element costs a unit before it is created, so unknown elements count too.
    if (!budget.Spend()) break;
    std::unique_ptr<CControlUI> control = CreateControl(name);
    if (!control) continue;  // unknown element: skipped with its subtree

    // Children are built while this level still owns the control, with the control as their
    // parent.
    if (node.HasChildren()) BuildLevel(node.GetChild(), control.get(), host, budget);

    // Kept before ownership moves to the parent, so that attributes can still be set afterwards.
    CControlUI* built = control.get();
    if (parent) {
      if (node.GetAttributeValue(L"cover") == L"true") {
        // The parent takes the control as its cover rather than as a child.
        parent->SetCover(std::move(control));
      } else {
        auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        // A parent that is not a container ends this level: the control is dropped and its
        // remaining siblings are not built.
        if (!container) return Built{};
        if (!container->Add(std::move(control))) continue;  // refused: destroyed
      }
    }

    if (host) {
      // The host is attached while the defaults and the element's attributes are applied, then
      // detached again. The defaults go first, so the element's own values are set last.
      built->SetManager(host, parent, false);
      if (const std::wstring* defaults = host->GetDefaultAttributeList(name)) built->ApplyAttributeList(*defaults);
    }
    for (int i = 0; i < node.GetAttributeCount(); ++i) built->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    if (host) built->SetManager(nullptr, parent, false);

    // Only the first control at this level is reported; with a parent, owned stays empty because
    // the control has already moved.
    if (!result.first) {
      result.first = built;
      result.owned = std::move(control);  // without a parent the caller owns the first top-level control
    }
    // Further top-level controls without a parent would have no owner: `control` frees them.
  }
  return result;
}

}  // namespace SkinUI
