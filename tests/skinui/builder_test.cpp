// The builder over synthetic markup: declarations, element table and
// callback, order of attribute application, Include, cover controls and the
// failure results.
#include <gtest/gtest.h>

#include <memory>

#include "skin_test_support.h"
#include "platform/module_resources.h"
#include "skinui/controls/button.h"
#include "skinui/controls/label.h"
#include "skinui/controls/option.h"
#include "skinui/layouts/container.h"
#include "skinui/multi_language.h"
#include "skinui/skin_builder.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

// Records every element name the builder asks about, in order, and builds a plain label only for
// "Gadget"; for any other name it returns null, which the builder treats as an unknown element.
class CountingCallback : public ISkinBuilderCallback {
 public:
  std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& name) override {
    asked.push_back(name);
    return name == L"Gadget" ? std::make_unique<CLabelUI>() : nullptr;
  }
  // The fixture keeps one callback for the whole test, so names asked across several builds
  // accumulate here.
  std::vector<std::wstring> asked;
};

class Builder : public ::testing::Test {
 protected:
  // Each test starts with resources served from the embedded archive and a host initialised
  // without a window side, so no timers or native window are involved.
  void SetUp() override {
    SkinTest::UseEmbeddedArchive();
    host_.Init(nullptr);
  }
  // Builds into the host and attaches the tree.
  CControlUI* Build(const std::wstring& markup) {
    // An empty type string makes Create treat the first argument as markup or a file name rather
    // than a typed module resource.
    CSkinBuilder builder;
    std::unique_ptr<CControlUI> built = builder.Create(markup, L"", &callback_, &host_);
    // The raw pointer is taken before ownership moves into the host; it stays usable for as long
    // as the host keeps the attached tree.
    CControlUI* root = built.get();
    // A null result is not attached, so the caller's ASSERT on the returned pointer is what
    // reports a failed build.
    if (root) host_.AttachDialog(std::move(built));
    return root;
  }
  CControlUI* Child(CControlUI* parent, int index) {
    return static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"))->GetItemAt(index);
  }

  CountingCallback callback_;
  CWindowHostUI host_;
};

TEST_F(Builder, DeclarationsFillTheHostTables) {
  // Multi-language texts live outside the host, so they are cleared before and after to keep id
  // 104 from leaking into other tests.
  ClearMultiLanguageTexts();
  ASSERT_TRUE(Build(L"<Window size=\"300,200\" MyFlag=\"on\">"
                    L"<Font id=\"3\" name=\"微软雅黑\" size=\"20\" bold=\"true\" default=\"true\"/>"
                    L"<Font name=\"ignored without id\"/>"
                    L"<Default name=\"Label\" value=\"textcolor=&quot;#FF112233&quot; width=&quot;50&quot;\"/>"
                    L"<MultiLanguage id=\"104\" value=\"磁盘空间不足\"/>"
                    L"<Image name=\"res\\mainWnd\\Cb1.png\"/>"
                    L"<VerticalLayout><Label name=\"a\" width=\"70\"/><label name=\"b\"/></VerticalLayout></Window>"));
  // "size" on the Window element sets the host's initial client size, here 300 wide.
  EXPECT_EQ(host_.GetInitSize().cx, 300);
  // The attribute was written "MyFlag" and is found as "myflag": unknown window attributes are
  // kept and looked up ignoring case.
  EXPECT_EQ(*host_.GetWindowCustomAttribute(L"myflag"), L"on");
  EXPECT_TRUE(host_.HasFont(3));
  // Id -1 is not a registered font, yet its spec has size 20: it falls back to the font marked
  // default, which is font 3.
  EXPECT_FALSE(host_.HasFont(-1));
  EXPECT_EQ(host_.GetFontSpec(-1).size, 20);
  EXPECT_TRUE(host_.GetFontSpec(3).bold);
  ASSERT_TRUE(FindMultiLanguageText(104));
  EXPECT_EQ(*FindMultiLanguageText(104), L"磁盘空间不足");
  // Defaults come first; the element's own attributes override them.
  auto* a = static_cast<CLabelUI*>(host_.FindControl(L"a")->GetInterface(L"Label"));
  auto* b = static_cast<CLabelUI*>(host_.FindControl(L"b")->GetInterface(L"Label"));
  // Label "a" gets width 50 from the Label defaults first, then its own width="70" replaces it.
  EXPECT_EQ(a->GetFixedWidth(), 70);
  EXPECT_EQ(b->GetFixedWidth(), 50);  // "label" matches the "Label" defaults and element
  // Label "b" has no colour of its own, so the colour comes only from the quoted Default value.
  EXPECT_EQ(b->GetTextColor(), 0xFF112233u);
  ClearMultiLanguageTexts();
}

// "Mystery" is unknown: the callback is asked, returns null, and its Button child is skipped
// without asking about it; lower-case "button" is built-in and never reaches the callback.
TEST_F(Builder, UnknownElementsAreSkippedWithTheirChildrenAfterAskingTheCallback) {
  CControlUI* root = Build(L"<Window><HorizontalLayout><Mystery><Button name=\"lost\"/></Mystery>"
                           L"<Gadget name=\"made\"/><button name=\"kept\"/></HorizontalLayout></Window>");
  ASSERT_TRUE(root);
  // The returned root is the HorizontalLayout, not the Window element; it holds "made" and "kept"
  // only.
  EXPECT_EQ(static_cast<IContainerUI*>(root->GetInterface(L"IContainer"))->GetCount(), 2);
  EXPECT_FALSE(host_.FindControl(L"lost"));
  EXPECT_EQ(host_.FindControl(L"made")->GetClass(), L"Label");
  EXPECT_EQ(host_.FindControl(L"kept")->GetClass(), L"Button");
  EXPECT_EQ(callback_.asked, (std::vector<std::wstring>{L"Mystery", L"Gadget"}));
}

// Attributes apply in markup order; pos="0,0,200,0" sets width 200 and height 0, so a later height
// wins and an earlier one is overwritten.
TEST_F(Builder, LaterAttributesOverrideEarlierOnesForTheSameProperty) {
  CControlUI* root = Build(L"<Window><HorizontalLayout>"
                           L"<Button name=\"posFirst\" pos=\"0,0,200,0\" height=\"46\"/>"
                           L"<Button name=\"heightFirst\" height=\"46\" pos=\"0,0,200,0\"/></HorizontalLayout></Window>");
  ASSERT_TRUE(root);
  EXPECT_EQ(host_.FindControl(L"posFirst")->GetFixedWidth(), 200);
  EXPECT_EQ(host_.FindControl(L"posFirst")->GetFixedHeight(), 46);
  EXPECT_EQ(host_.FindControl(L"heightFirst")->GetFixedHeight(), 0);
}

TEST_F(Builder, ChildrenAreCompleteBeforeTheirContainerGetsItsAttributes) {
  // "selectedid" needs the pages to exist when it is applied.
  CControlUI* root = Build(L"<Window><TabLayout selectedid=\"1\"><Control name=\"p0\"/><Control name=\"p1\"/>"
                           L"</TabLayout></Window>");
  ASSERT_TRUE(root);
  // With selectedid="1" applied after both pages exist, page 0 is hidden and page 1 shown.
  EXPECT_FALSE(host_.FindControl(L"p0")->IsVisible());
  EXPECT_TRUE(host_.FindControl(L"p1")->IsVisible());
  // The root here is the TabLayout; it also keeps selectedid as a custom attribute.
  EXPECT_EQ(*root->GetCustomAttribute(L"selectedid"), L"1");
}

TEST_F(Builder, AttributeNamesIgnoreCaseAlongTheClassChain) {
  // One rule for windows and controls; a class's own table comes before its base's.
  CControlUI* root = Build(L"<Window SIZE=\"40,30\"><VerticalLayout ChildPadding=\"3\">"
                           L"<Button name=\"b\" Width=\"20\" TextColor=\"#FF112233\" HotBkColor=\"#FF445566\" Note=\"x\"/>"
                           L"<Option name=\"o\" FOREIMAGE=\"file='a.png'\"/></VerticalLayout></Window>");
  ASSERT_TRUE(root);
  // Upper-case "SIZE" on the window is accepted the same way as "size".
  EXPECT_EQ(host_.GetInitSize().cx, 40);
  EXPECT_EQ(static_cast<CContainerUI*>(root->GetInterface(L"Container"))->GetChildPadding(), 3);
  auto* button = static_cast<CButtonUI*>(host_.FindControl(L"b")->GetInterface(L"Button"));
  EXPECT_EQ(button->GetFixedWidth(), 20);                // the control's table
  EXPECT_EQ(button->GetTextColor(), 0xFF112233u);        // the label's
  EXPECT_EQ(button->GetHotBkColor(), 0xFF445566u);       // the button's own
  ASSERT_TRUE(button->GetCustomAttribute(L"note"));      // unknown: kept, found by the same rule
  EXPECT_EQ(*button->GetCustomAttribute(L"NOTE"), L"x");
  auto* option = static_cast<COptionUI*>(host_.FindControl(L"o")->GetInterface(L"Option"));
  EXPECT_EQ(option->GetSelectedForeImage().source, L"file='a.png'");  // the option's "foreimage", not the button's
  // The value went only to the option's selected fore image; the inherited plain fore image stays
  // empty.
  EXPECT_TRUE(option->GetForeImage().source.empty());
}

TEST_F(Builder, CoverControlsAndNonContainerParents) {
  CControlUI* root = Build(L"<Window><VerticalLayout><Label name=\"base\"><Button name=\"over\" cover=\"true\"/>"
                           L"</Label></VerticalLayout></Window>");
  ASSERT_TRUE(root);
  CControlUI* base = host_.FindControl(L"base");
  // A child marked cover="true" is not added as a child; it becomes the label's cover control.
  ASSERT_TRUE(base->GetCover());
  EXPECT_EQ(base->GetCover()->GetName(), L"over");
  host_.SetClientSize(SkinSize{100, 50});
  host_.LayoutIfNeeded();
  // After layout the cover takes exactly the rectangle of the control it covers.
  EXPECT_EQ(base->GetCover()->GetPos(), base->GetPos());

  // A plain control cannot hold children: that level builds nothing (and
  // frees what it made), the label itself still builds.
  CSkinBuilder builder;
  // A null callback is allowed; the label is owned here and never attached to the host.
  std::unique_ptr<CControlUI> label(builder.Create(L"<Window><Label><Button/></Label></Window>", L"", nullptr, &host_));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetClass(), L"Label");
}

TEST_F(Builder, FailuresBuildNothing) {
  // Three failures: a single-quoted attribute value the parser rejects, a declaration with no
  // Window, and a Window with no control.
  for (const wchar_t* markup : {L"<Window><Button name='x'/></Window>", L"<?xml version=\"1.0\"?>", L"<Window/>"}) {
    CSkinBuilder builder;
    EXPECT_EQ(builder.Create(markup, L"", &callback_, &host_), nullptr);
  }
  // A fresh builder so the error message belongs to this one failed build only.
  CSkinBuilder builder;
  EXPECT_EQ(builder.Create(L"<Window><Button name='x'/></Window>", L"", &callback_, &host_), nullptr);
  EXPECT_EQ(builder.GetLastErrorMessage(), L"Expected attribute value");
}

TEST_F(Builder, WithoutAParentOnlyTheFirstTopLevelControlIsReturned) {
  CSkinBuilder builder;
  std::unique_ptr<CControlUI> first(
      builder.Create(L"<Window><Label name=\"one\"/><Label name=\"two\"/></Window>", L"", nullptr, nullptr));
  ASSERT_TRUE(first);
  // Without a parent the builder hands back the first top-level control only, and the second one
  // is not kept.
  EXPECT_EQ(first->GetName(), L"one");  // "two" is freed, not leaked
}

TEST_F(Builder, IncludeBuildsAnotherFileIntoTheCurrentParent) {
  SkinTest::TempDir dir;
  SkinTest::WriteFile(dir.Path() / "row.xml", "<Window><Button name=\"inc\"/></Window>");
  SkinTest::WriteFile(dir.Path() / "self.xml",
                      "<Window><Include source=\"self.xml\"/><Control name=\"again\"/></Window>");
  // Include resolves its source against the resource directory, so resources are reset before
  // pointing them at the temporary directory.
  CSkinResources::Reset();
  CSkinResources::SetResourceDirectory(dir.WidePath());

  // count="3" builds row.xml three times; the missing file adds nothing without failing the build,
  // so 3 buttons plus the Control make 4.
  CControlUI* root = Build(L"<Window><HorizontalLayout><Include source=\"row.xml\" count=\"3\"/>"
                           L"<Include source=\"missing.xml\" count=\"1000000\"/><Control/></HorizontalLayout></Window>");
  ASSERT_TRUE(root);
  EXPECT_EQ(static_cast<IContainerUI*>(root->GetInterface(L"IContainer"))->GetCount(), 4);

  // A file that includes itself stops at the nesting limit instead of recursing forever.
  CControlUI* looped = Build(L"<Window><VerticalLayout><Include source=\"self.xml\"/></VerticalLayout></Window>");
  ASSERT_TRUE(looped);
  // Each level of self.xml adds one "again" Control to the same parent, so 16 children means 16
  // levels built before the limit stopped the next Include.
  EXPECT_EQ(static_cast<IContainerUI*>(looped->GetInterface(L"IContainer"))->GetCount(), 16);
  // Reset so later tests do not resolve against a directory that is removed when dir goes out of
  // scope.
  CSkinResources::Reset();
}

TEST_F(Builder, AWindowThatAsksForTooManyBuildsFailsAsAWhole) {
  SkinTest::TempDir dir;
  // 88 bytes within the per-level limits that would ask for 1000^16 builds.
  const std::string selfIncluding =
      "<Window><VerticalLayout><Include source=\"a.xml\" count=\"1000\"/></VerticalLayout></Window>";
  // Pins the byte count the comment above relies on.
  ASSERT_EQ(selfIncluding.size(), 88u);
  SkinTest::WriteFile(dir.Path() / "a.xml", selfIncluding);
  // Loads that build no control count too.
  SkinTest::WriteFile(dir.Path() / "b.xml", "<Window><Include source=\"b.xml\" count=\"1000\"/></Window>");
  SkinTest::WriteFile(dir.Path() / "row.xml",
                      "<Window><Button/><Button/><Button/><Button/><Button/></Window>");
  CSkinResources::Reset();
  CSkinResources::SetResourceDirectory(dir.WidePath());

  CSkinBuilder selfBuilder;
  EXPECT_EQ(selfBuilder.Create(L"a.xml", L"", &callback_, &host_), nullptr);
  CSkinBuilder emptyBuilder;
  // b.xml builds no control at all, yet 1000 self-loads per level still exhaust the budget.
  EXPECT_EQ(emptyBuilder.Create(L"b.xml", L"", &callback_, &host_), nullptr);

  // Into a caller's container: what the failed build added is taken out again.
  CControlUI* root = Build(L"<Window><VerticalLayout><Control name=\"kept\"/></VerticalLayout></Window>");
  ASSERT_TRUE(root);
  CSkinBuilder intoParent;
  // The first Control is added to root before a.xml exceeds the budget; CreateInto returns null
  // and takes that Control out again.
  EXPECT_EQ(intoParent.CreateInto(L"<Window><Control/><Include source=\"a.xml\"/></Window>", L"", &callback_, &host_, root),
            nullptr);
  auto* items = static_cast<IContainerUI*>(root->GetInterface(L"IContainer"));
  ASSERT_EQ(items->GetCount(), 1);
  EXPECT_EQ(items->GetItemAt(0)->GetName(), L"kept");

  // A large but finite window stays within the budget (5000 buttons, 1000 loads), and the budget is per window.
  CControlUI* wide = Build(L"<Window><VerticalLayout><Include source=\"row.xml\" count=\"1000\"/></VerticalLayout></Window>");
  ASSERT_TRUE(wide);
  // 1000 loads of row.xml times 5 buttons gives 5000 children; the earlier failed builds did not
  // use up this window's budget.
  EXPECT_EQ(static_cast<IContainerUI*>(wide->GetInterface(L"IContainer"))->GetCount(), 5000);
  CSkinResources::Reset();
}

// A control factory that builds another, unrelated tree while the window's build runs.
class NestedBuildCallback : public ISkinBuilderCallback {
 public:
  std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& name) override {
    if (name != L"Gadget") return nullptr;
    // A separate builder run inside the outer build's callback; its result is a temporary freed at
    // once.
    CSkinBuilder other;
    EXPECT_TRUE(other.Create(L"<Window><Label/></Window>", L"", nullptr, nullptr));
    return std::make_unique<CLabelUI>();
  }
};

// The nested build runs between the two Includes, and the outer total must still carry over past
// it.
TEST_F(Builder, ABuildStartedDuringAnotherDoesNotRefillItsBudget) {
  SkinTest::TempDir dir;
  SkinTest::WriteFile(dir.Path() / "row.xml", "<Window><Button/><Button/><Button/><Button/><Button/></Window>");
  CSkinResources::Reset();
  CSkinResources::SetResourceDirectory(dir.WidePath());
  // 2 x 6000 units around the nested build: over the window's 10000.
  NestedBuildCallback callback;
  CSkinBuilder builder;
  // Each Include costs 5 × 1000 buttons plus 1000 loads, 6000 units; the second one brings the
  // total to 12000, over the limit, so the whole build yields null.
  EXPECT_EQ(builder.Create(L"<Window><VerticalLayout><Include source=\"row.xml\" count=\"1000\"/><Gadget/>"
                           L"<Include source=\"row.xml\" count=\"1000\"/></VerticalLayout></Window>",
                           L"", &callback, &host_),
            nullptr);
  CSkinResources::Reset();
}

TEST_F(Builder, ElementFromAModuleResourceById) {
  static const char kMarkup[] = "<Window size=\"10,20\"><Label name=\"fromres\"/></Window>";
  // sizeof counts the terminating NUL, so 1 is subtracted to register only the markup bytes.
  Platform::RegisterModuleResource(L"xml", 4242, reinterpret_cast<const uint8_t*>(kMarkup), sizeof kMarkup - 1);
  CSkinBuilder builder;
  // With type "xml", the name "4242" selects the module resource registered under that id.
  std::unique_ptr<CControlUI> built = builder.Create(L"4242", L"xml", nullptr, &host_);
  CControlUI* root = built.get();
  ASSERT_TRUE(root);
  host_.AttachDialog(std::move(built));
  EXPECT_EQ(host_.GetInitSize().cy, 20);
  EXPECT_EQ(root->GetName(), L"fromres");
  // Unregistered so later tests do not find this resource.
  Platform::UnregisterModuleResource(L"xml", 4242);
}

}  // namespace
}  // namespace SkinUI
