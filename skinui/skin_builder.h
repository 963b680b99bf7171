// CSkinBuilder: turns a skin markup document into a control tree — the
// declarations (Image, Font, Default, MultiLanguage), the root Window's
// attributes, Include, the element table, registered control factories and
// the window's builder callback, cover controls and attribute application.
// Limits: Include may nest 16 deep (a file including itself stops there)
// and repeat at most 1000 times; one window (an outermost Create with all
// its includes) may build at most kMaxBuildsPerWindow elements and include
// loads together, beyond which the whole build fails (null, nothing kept);
// with no parent only the first top-level control is returned and any
// further top-level controls are destroyed rather than leaked.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "skinui/skin_markup.h"

namespace SkinUI {

class CControlUI;
class CWindowHostUI;

class ISkinBuilderCallback {
 public:
  virtual ~ISkinBuilderCallback() = default;
  // A new control for an element name the framework does not know, or null.
  virtual std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& name) = 0;
};

// A control for one of the framework's element names (compared without
// regard to case), or null.
std::unique_ptr<CControlUI> CreateBuiltinControl(const std::wstring& name);

// Elements built plus include files loaded, per window.
constexpr int kMaxBuildsPerWindow = 10000;

class CSkinBuilder {
 public:
  // `markup`: text when it starts with "<"; with a `type`, a numeric id of a
  // module resource of that type holding UTF-8 markup; else a skin file name.
  // Returns the first control built at the top level (the caller owns it),
  // or null.
  std::unique_ptr<CControlUI> Create(const std::wstring& markup, const std::wstring& type,
                                     ISkinBuilderCallback* callback, CWindowHostUI* host);
  // The same, built into `parent`, which owns everything built; returns the
  // first control built at the top level, or null.
  CControlUI* CreateInto(const std::wstring& markup, const std::wstring& type, ISkinBuilderCallback* callback,
                         CWindowHostUI* host, CControlUI* parent);

  const CSkinMarkup& GetMarkup() const { return markup_; }
  const std::wstring& GetLastErrorMessage() const { return markup_.GetLastErrorMessage(); }
  const std::wstring& GetLastErrorLocation() const { return markup_.GetLastErrorLocation(); }

 private:
  // One window's build (an outermost Create with all its includes): its
  // budget and include nesting, shared by the nested builders of its
  // includes and by nothing else.
  struct BuildBudget;
  // What one level built first; owned here only when no parent owns it.
  struct Built {
    CControlUI* first = nullptr;
    std::unique_ptr<CControlUI> owned;
  };

  Built Build(const std::wstring& markup, const std::wstring& type, ISkinBuilderCallback* callback,
              CWindowHostUI* host, CControlUI* parent);
  Built BuildInWindow(const std::wstring& markup, const std::wstring& type, ISkinBuilderCallback* callback,
                      CWindowHostUI* host, CControlUI* parent, BuildBudget& budget);
  bool LoadMarkup(const std::wstring& markup, const std::wstring& type);
  void ProcessDeclarations(const CSkinMarkupNode& root, CWindowHostUI* host);
  Built BuildLevel(const CSkinMarkupNode& first, CControlUI* parent, CWindowHostUI* host, BuildBudget& budget);
  std::unique_ptr<CControlUI> CreateControl(const std::wstring& name);

  CSkinMarkup markup_;
  std::wstring type_;
  ISkinBuilderCallback* callback_ = nullptr;
};

}  // namespace SkinUI
