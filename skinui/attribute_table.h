// Attribute tables: every control class, and the window, lists the
// attributes it knows as name -> how the value is parsed and applied.
// Looking a name up walks a class's own table first, then its base class's
// and so on up, so a derived class may take a name over from its base (an
// option's "foreimage"). Values are read by the shared readers of
// attribute_values.h.
// The one case rule: attribute names match without regard to ASCII case,
// for controls and windows alike (the shipped skins write them in lower
// case); unknown names become custom attributes, looked up by the same rule.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "skinui/attribute_values.h"

namespace SkinUI {

class CControlUI;

// The table of one class, seen from the root of its hierarchy (`Root`).
template <typename Root>
class CAttributeTable {
 public:
  virtual ~CAttributeTable() = default;
  CAttributeTable(const CAttributeTable&) = delete;
  CAttributeTable& operator=(const CAttributeTable&) = delete;

  // Applies `value` through the first table along the chain that knows
  // `name`; false when none does.
  bool Apply(Root& target, const std::wstring& name, const std::wstring& value) const {
    for (const CAttributeTable* table = this; table; table = table->base_) {
      if (table->ApplyOwn(target, name, value)) return true;
    }
    return false;
  }

 protected:
  explicit CAttributeTable(const CAttributeTable* base) : base_(base) {}

 private:
  virtual bool ApplyOwn(Root& target, const std::wstring& name, const std::wstring& value) const = 0;

  const CAttributeTable* base_;
};

// The attributes `Target` adds to the table of its base class (`base`,
// null for a root). Setters are plain functions, usually captureless
// lambdas written inside the class so they reach its members.
template <typename Target, typename Root = Target>
class TAttributeTable final : public CAttributeTable<Root> {
 public:
  using Setter = void (*)(Target& target, const std::wstring& value);
  struct Entry {
    const wchar_t* name;
    Setter apply;
  };

  TAttributeTable(const CAttributeTable<Root>* base, std::initializer_list<Entry> entries)
      : CAttributeTable<Root>(base), entries_(entries) {}

 private:
  bool ApplyOwn(Root& target, const std::wstring& name, const std::wstring& value) const override {
    for (const Entry& entry : entries_) {
      if (!EqualsNoCase(name, entry.name)) continue;
      entry.apply(static_cast<Target&>(target), value);
      return true;
    }
    return false;
  }

  std::vector<Entry> entries_;
};

using ControlAttributes = CAttributeTable<CControlUI>;
template <typename Control>
using ControlAttributeTable = TAttributeTable<Control, CControlUI>;

}  // namespace SkinUI
