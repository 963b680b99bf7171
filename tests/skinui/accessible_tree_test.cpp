// The accessibility tree of the shipped skins: what each page presents (in
// reading order, with names, roles and states), the events a change sends,
// ids that never come back for another control, and clients' requests that
// wait for the window's own turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "built_skin.h"
#include "skin_test_support.h"
#include "skinui/controls/button.h"
#include "skinui/accessibility/control_semantics.h"
#include "skinui/controls/combo.h"
#include "skinui/controls/combo_list_markup.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"

namespace SkinUI {
namespace {

using Platform::AccessibleEvent;
using Platform::AccessibleEventKind;
using Platform::AccessibleNode;
using Platform::AccessibleRole;

class AccessibleTree : public ::testing::Test {
 public:
  // A child as the tests compare it: role, name and state bits only. Text, value, range and
  // description are checked on the node directly.
  struct Shown {
    AccessibleRole role;
    std::wstring name;
    uint32_t states;
    bool operator==(const Shown& other) const {
      return role == other.role && name == other.name && states == other.states;
    }
  };

 protected:
  // Every test builds its windows from the embedded archive, so it is selected once before the
  // first test of the suite.
  static void SetUpTestSuite() { SkinTest::UseEmbeddedArchive(); }

  // The window's children as a client reads them, focus bits left out.
  static std::vector<Shown> Children(CAccessibleTree& tree) {
    // Node 0 is the window itself, and its children list holds the controls' ids in reading order.
    // The list is copied before the loop rather than referenced.
    std::vector<Shown> shown;
    const std::vector<int> children = tree.Node(0)->children;
    for (int id : children) {
      const AccessibleNode* node = tree.Node(id);
      // The focused bit is masked off so that the expected lists can use kButton and kCheck
      // whichever control holds focus at the time.
      shown.push_back(Shown{node->role, node->name, node->states & ~Platform::kAccessibleFocused});
    }
    return shown;
  }
  // Collects what the tree tells its window.
  struct Owner : IAccessibleTreeOwner {
    // Events are kept in the order the tree sends them. Tests search this list for a match rather
    // than checking positions.
    void OnAccessibleEvent(const AccessibleEvent& event) override { events.push_back(event); }
    // Counts how often the tree asks its window to take a turn for queued requests.
    void WakeForRequests() override { ++wakes; }
    std::vector<AccessibleEvent> events;
    int wakes = 0;
  };
  // Gives the id of the window's direct child with exactly this name, or -1 if there is none.
  // Nested nodes such as list items are not searched.
  static int IdNamed(CAccessibleTree& tree, const std::wstring& name) {
    for (int id : tree.Node(0)->children) {
      if (tree.Node(id)->name == name) return id;
    }
    return -1;
  }
};

// Printer used in failure messages. It shows the name's length instead of its text.
void PrintTo(const AccessibleTree::Shown& s, std::ostream* os) {
  *os << "{role " << static_cast<int>(s.role) << ", states " << s.states << ", " << s.name.size() << " letters}";
}

// kButton is focusable only. kCheck adds checkable, and each row adds the checked bit where the
// box is ticked.
constexpr uint32_t kButton = Platform::kAccessibleFocusable;
constexpr uint32_t kCheck = Platform::kAccessibleFocusable | Platform::kAccessibleCheckable;

TEST_F(AccessibleTree, EveryPageReadsInTheOrderItIsSeen) {
  BuiltSkin skin(L"mainWnd.xml");
  CAccessibleTree& tree = skin.Host().Accessibility();
  // false gives a plain window whose name is the passed text. Compare the prompt test, where true
  // yields a dialog.
  tree.SetWindow(false, L"Velmora");
  EXPECT_EQ(tree.Node(0)->role, AccessibleRole::kWindow);
  EXPECT_EQ(tree.Node(0)->name, L"Velmora");
  const std::vector<Shown> start = {
      {AccessibleRole::kPushButton, L"最小化", kButton},
      {AccessibleRole::kPushButton, L"关闭", kButton},
      {AccessibleRole::kPushButton, L"立即安装", kButton | Platform::kAccessibleDefault},
      {AccessibleRole::kCheckBox, L"已同意", kCheck | Platform::kAccessibleChecked},
      {AccessibleRole::kLink, L"《用户许可协议》", kButton},
      {AccessibleRole::kPushButton, L"自定义安装", kButton},
      {AccessibleRole::kStaticText, L"请先同意用户协议", Platform::kAccessibleInvisible},  // the hint, not shown yet
  };
  EXPECT_EQ(Children(tree), start);

  // The item is added while the start page shows. On the custom page the list node then has it as
  // its only child.
  static_cast<CComboUI*>(skin.Host().FindControl(L"languageCombo")->GetInterface(L"Combo"))->AddItem(L"English");
  // Both tab layouts change. The title layout's second page adds the button that now leads the
  // list.
  skin.SelectPage(L"mainTabLt", 1);
  skin.SelectPage(L"titleTabLt", 1);
  // Text set on the edit appears in the node's text field. The edit's name comes from the label
  // before it.
  skin.Host().FindControl(L"installDirEdit")->SetText(L"C:\\Apps");
  const std::vector<Shown> custom = {
      {AccessibleRole::kPushButton, L"返回", kButton},
      {AccessibleRole::kPushButton, L"最小化", kButton},
      {AccessibleRole::kPushButton, L"关闭", kButton},
      {AccessibleRole::kStaticText, L"安装路径：", 0},
      {AccessibleRole::kEditableText, L"安装路径", kButton},  // named by the label before it
      {AccessibleRole::kPushButton, L"浏览", kButton},
      {AccessibleRole::kStaticText, L"其他选项：", 0},
      {AccessibleRole::kCheckBox, L"创建桌面快捷方式", kCheck | Platform::kAccessibleChecked},
      {AccessibleRole::kCheckBox, L"添加到快速启动栏", kCheck | Platform::kAccessibleChecked},
      {AccessibleRole::kStaticText, L"界面语言：", 0},
      {AccessibleRole::kList, L"界面语言", kButton},
      {AccessibleRole::kPushButton, L"立即安装", kButton | Platform::kAccessibleDefault},
  };
  EXPECT_EQ(Children(tree), custom);
  const int edit = IdNamed(tree, L"安装路径");
  EXPECT_EQ(tree.Node(edit)->text, L"C:\\Apps");
  EXPECT_EQ(tree.Node(IdNamed(tree, L"返回"))->description, L"返回上一页");
  const AccessibleNode* list = tree.Node(IdNamed(tree, L"界面语言"));
  ASSERT_EQ(list->children.size(), 1u);
  EXPECT_EQ(tree.Node(list->children[0])->role, AccessibleRole::kListItem);
  EXPECT_EQ(tree.Node(list->children[0])->name, L"English");

  // On the progress page the bar reports value 42 against a range whose maximum is 100. The status
  // label is still found by its full text.
  skin.SelectPage(L"mainTabLt", 2);
  skin.SelectPage(L"titleTabLt", 0);
  static_cast<CProgressUI*>(skin.Host().FindControl(L"installPrg")->GetInterface(L"Progress"))->SetValue(42);
  const int progress = IdNamed(tree, L"安装进度");
  ASSERT_GT(progress, 0);
  EXPECT_EQ(tree.Node(progress)->role, AccessibleRole::kProgressBar);
  EXPECT_TRUE(tree.Node(progress)->hasRange);
  EXPECT_EQ(tree.Node(progress)->value, 42);
  EXPECT_EQ(tree.Node(progress)->maximum, 100);
  EXPECT_GT(IdNamed(tree, L"正在安装中:0%，请稍候..."), 0);
}

TEST_F(AccessibleTree, APromptIsADialogNamedByItsCaption) {
  BuiltSkin skin(L"exitTipWnd.xml");
  CAccessibleTree& tree = skin.Host().Accessibility();
  // Here the root becomes a dialog, and its name comes from the skin's caption rather than from
  // the text passed in.
  tree.SetWindow(true, L"消息框");
  EXPECT_EQ(tree.Node(0)->role, AccessibleRole::kDialog);
  EXPECT_EQ(tree.Node(0)->name, L"温馨提示");
  const std::vector<Shown> shown = {
      {AccessibleRole::kStaticText, L"温馨提示", 0},
      {AccessibleRole::kPushButton, L"关闭", kButton},
      {AccessibleRole::kGraphic, L"询问", 0},
      {AccessibleRole::kStaticText, L"您确定要退出安装吗？", 0},
      {AccessibleRole::kPushButton, L"是", kButton},
      {AccessibleRole::kPushButton, L"否", kButton | Platform::kAccessibleDefault},
  };
  EXPECT_EQ(Children(tree), shown);
}

TEST_F(AccessibleTree, AnOpenListReadsAsItsItems) {
  BuiltSkin skin(L"mainWnd.xml");
  auto* combo = dynamic_cast<CComboUI*>(skin.Host().FindControl(L"languageCombo"));
  for (const wchar_t* item : {L"English", L"简体中文"}) combo->AddItem(item);
  skin.SelectPage(L"mainTabLt", 1);
  // This builds the popup the way the combo opens it: a separate host created from
  // ComboPopupMarkup, sized to its initial size and laid out before its tree is read.
  CWindowHostUI list;
  list.Init(nullptr);
  CSkinBuilder builder;
  ASSERT_TRUE(list.AttachDialog(builder.Create(ComboPopupMarkup(*combo), L"", nullptr, &list)));
  list.SetClientSize(list.GetInitSize());
  list.LayoutIfNeeded();
  CAccessibleTree& tree = list.Accessibility();
  // The popup takes the combo's accessible name, so a client reads it as that list.
  tree.SetWindow(false, AccessibleNameOf(combo));
  EXPECT_EQ(tree.Node(0)->name, L"界面语言");
  const std::vector<Shown> shown = {{AccessibleRole::kListItem, L"English", kButton},
                                    {AccessibleRole::kListItem, L"简体中文", kButton}};
  EXPECT_EQ(Children(tree), shown);
  // Items in the popup carry the select action, not a press.
  EXPECT_EQ(tree.Node(tree.Node(0)->children[0])->action, Platform::AccessibleAction::kSelect);
}

TEST_F(AccessibleTree, ChangesAreReportedOnceAsEvents) {
  BuiltSkin skin(L"mainWnd.xml");
  CAccessibleTree& tree = skin.Host().Accessibility();
  Owner owner;
  tree.SetOwner(&owner);
  std::vector<AccessibleEvent>& events = owner.events;
  // The first Refresh records a baseline. Only later differences from it become events.
  tree.Refresh();  // the first look reports nothing
  EXPECT_TRUE(events.empty());
  const int box = IdNamed(tree, L"已同意");
  const int install = IdNamed(tree, L"立即安装");

  // Four changes come before one Refresh: unchecking the box, moving focus, renaming a button and
  // showing the hint. Each must produce its own event.
  static_cast<COptionUI*>(skin.Host().FindControl(L"treatyCb")->GetInterface(L"Option"))->Selected(false, false);
  skin.Host().SetFocus(skin.Host().FindControl(L"defaultInstallBtn"), false);
  skin.Host().FindControl(L"customeBtn")->SetText(L"Custom");
  skin.Host().FindControl(L"tipLbl")->SetVisible(true);
  tree.Refresh();
  // Matches on kind and id. The changed-state mask is compared only when a nonzero one is passed.
  auto has = [&events](AccessibleEventKind kind, int id, uint32_t changed = 0) {
    for (const AccessibleEvent& e : events) {
      if (e.kind == kind && e.id == id && (changed == 0 || e.changedStates == changed)) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(AccessibleEventKind::kStateChange, box, Platform::kAccessibleChecked));
  EXPECT_TRUE(has(AccessibleEventKind::kFocus, install));
  EXPECT_TRUE(has(AccessibleEventKind::kNameChange, IdNamed(tree, L"Custom")));
  // Showing the hint is reported as a state change on the invisible bit, not as a show event.
  EXPECT_TRUE(has(AccessibleEventKind::kStateChange, IdNamed(tree, L"请先同意用户协议"), Platform::kAccessibleInvisible));
  events.clear();
  // With nothing changed, the next Refresh must send nothing, because events compare against what
  // the previous Refresh recorded.
  tree.Refresh();
  EXPECT_TRUE(events.empty()) << "reported twice";

  // Another page: the start page's nodes leave, the progress page's join.
  skin.SelectPage(L"mainTabLt", 2);
  // Switching pages hides the start page's nodes and shows the progress page's nodes, all in one
  // Refresh.
  tree.Refresh();
  EXPECT_TRUE(has(AccessibleEventKind::kHide, install));
  const int progress = IdNamed(tree, L"安装进度");
  EXPECT_TRUE(has(AccessibleEventKind::kShow, progress));
  events.clear();
  static_cast<CProgressUI*>(skin.Host().FindControl(L"installPrg")->GetInterface(L"Progress"))->SetValue(7);
  tree.Refresh();
  EXPECT_TRUE(has(AccessibleEventKind::kValueChange, progress));
}

TEST_F(AccessibleTree, IdsOfGoneControlsAreNeverReused) {
  BuiltSkin skin(L"exitTipWnd.xml");
  CAccessibleTree& tree = skin.Host().Accessibility();
  // These are the ids of every child before the swap, kept to compare with the replacement's id.
  std::vector<int> before = tree.Node(0)->children;
  const int yes = IdNamed(tree, L"是");
  auto* row = static_cast<IContainerUI*>(skin.Host().FindControl(L"okBtn")->GetParent()->GetInterface(L"IContainer"));
  // The button is removed and a new one with the same text goes into the same row. The layout pass
  // then lets the tree see the change.
  ASSERT_TRUE(row->Remove(skin.Host().FindControl(L"okBtn")));
  auto replacement = std::make_unique<CButtonUI>();
  replacement->SetText(L"是");
  row->Add(std::move(replacement));
  skin.Host().LayoutIfNeeded();
  // The old id now finds no node. The new button gets a fresh id that matches none of the earlier
  // ones, even though its name and place are the same.
  EXPECT_EQ(tree.Node(yes), nullptr);
  const int again = IdNamed(tree, L"是");
  EXPECT_GT(again, 0);
  for (int id : before) EXPECT_NE(again, id);
}

TEST_F(AccessibleTree, RequestsWaitForTheWindowsTurnAndSkipWhatWentAway) {
  BuiltSkin skin(L"mainWnd.xml");
  CAccessibleTree& tree = skin.Host().Accessibility();
  struct Clicks : INotifyReceiver {
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == L"click") names.push_back(msg.pSender->GetName());
    }
    std::vector<std::wstring> names;
  } clicks;
  skin.Host().AddNotifier(&clicks);
  Owner owner;
  tree.SetOwner(&owner);
  const int& wakes = owner.wakes;

  // Requests are only queued. Both calls return true, nothing is clicked or focused yet, and the
  // owner is woken once per request, so twice here.
  EXPECT_TRUE(tree.RequestDefaultAction(IdNamed(tree, L"立即安装")));
  EXPECT_TRUE(tree.RequestFocus(IdNamed(tree, L"已同意")));
  EXPECT_TRUE(clicks.names.empty());  // nothing runs inside the client's call
  EXPECT_EQ(wakes, 2);
  // RunRequests performs the queued requests on the window's turn: the click notification, then
  // the focus move.
  tree.RunRequests();
  EXPECT_EQ(clicks.names, std::vector<std::wstring>{L"defaultInstallBtn"});
  EXPECT_EQ(skin.Host().GetFocus(), skin.Host().FindControl(L"treatyCb"));

  // Refused: a disabled button, the window itself, an unknown id, a node without an action.
  skin.Host().FindControl(L"customeBtn")->SetEnabled(false);
  // Each refused request returns false at once: a disabled control, node 0, an id never issued,
  // and static text that has no action.
  EXPECT_FALSE(tree.RequestDefaultAction(IdNamed(tree, L"自定义安装")));
  EXPECT_FALSE(tree.RequestFocus(0));
  EXPECT_FALSE(tree.RequestDefaultAction(9999));
  EXPECT_FALSE(tree.RequestDefaultAction(IdNamed(tree, L"请先同意用户协议")));

  // A control that goes away between the request and the turn is left alone.
  EXPECT_TRUE(tree.RequestDefaultAction(IdNamed(tree, L"《用户许可协议》")));
  // Switching to the custom page takes the link away, so its queued request finds no node and
  // sends no click.
  skin.SelectPage(L"mainTabLt", 1);
  clicks.names.clear();
  tree.RunRequests();
  EXPECT_TRUE(clicks.names.empty());
  // clicks is destroyed before skin, so it must leave the host's notifier list first.
  skin.Host().RemoveNotifier(&clicks);
}

}  // namespace
}  // namespace SkinUI
