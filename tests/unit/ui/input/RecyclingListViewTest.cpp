/*
 * Checks that a recycling list keeps only the rows its viewport needs, binds them to the right
 * items and puts them in the right places. A small adapter supplies titles, heights and row kinds,
 * and records what the list asks of it. The adapter's titles must be filled before the list is
 * told its item count, because binding looks a title up by item index. The tests then scroll by
 * position or velocity, step frames and compare the rows in the content with the list's own
 * holders.
 */
#include <string>
#include <vector>

#include "engine/ui/Mask.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/unit/ui/input/InputFixture.h"

namespace velto::test {
namespace {

// Keeps the row's text at hand so that binding need not search the node tree. TitleList creates
// holders of this type only, which its casts from ViewsHolder depend on.
struct RowHolder : ViewsHolder {
    Text* title = nullptr;
};

// An adapter over a list of titles with rows of a fixed height.
class TitleList : public RecyclingListView {
public:
    // Needs at least as many titles as the list has items, since an item index goes straight into
    // it.
    std::vector<std::string> data;
    Node* rowTemplate = nullptr;
    float rowHeight = 100;
    std::vector<std::string> sizeCalls;
    int recycled = 0;
    int headerEvery = 0;  // > 0: every so many items one is a header, a row kind of its own

protected:
    int GetItemViewType(int itemIndex) const override {
        // With headerEvery at 4, items 0, 4, 8 and so on are kind 1 and the rest kind 0. Testing
        // for zero first avoids a remainder by zero.
        return headerEvery > 0 && itemIndex % headerEvery == 0 ? 1 : 0;
    }
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override {
        auto holder = std::make_unique<RowHolder>();
        Node* row = Instantiate(rowTemplate, nullptr);
        // The name records the kind the row was created for, so a test can tell whether it was
        // later reused for the other kind.
        row->SetName(GetItemViewType(itemIndex) ? "Header" : "Row");
        // The template is kept inactive, so its copy is switched on here.
        row->SetActive(true);
        holder->root = row;
        holder->title = row->Find("Title")->GetComponent<Text>();
        return holder;
    }
    void UpdateViewsHolder(ViewsHolder& holder) override {
        static_cast<RowHolder&>(holder).title->SetText(data[static_cast<size_t>(holder.itemIndex)]);
    }
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override {
        sizeCalls.push_back(std::string(EnumName(mode)) + " " + std::to_string(count) + " " + std::to_string(index));
        // Removed items need no new sizes, so the call is only recorded.
        if (mode == ItemCountChangeMode::Remove) return;
        // Sizes go in as one ascending run: an insert of 10 items at index 10 sets items 10 to 19.
        sizes.BeginChangingItemsSizes(index);
        for (int i = index; i < index + count; ++i) sizes.SetSize(i, rowHeight);
        sizes.EndChangingItemsSizes();
    }
    void OnBeforeRecycle(ViewsHolder& holder) override {
        ++recycled;
        // A blank title exposes a row that is shown again without being bound, because
        // ExpectRowsMatchItems throws when it tries to take an index from it.
        static_cast<RowHolder&>(holder).title->SetText("");
    }

    VELTO_COMPONENT(TitleList, RecyclingListView);
};

// A 400 x 600 viewport with a content hanging from its top.
class RecyclingListViewTest : public InputFixture {
protected:
    RecyclingListViewTest() {
        Node* view = Panel(canvas, "NewsList", {70, 180, 400, 600});
        view->AddComponent<Mask>();
        content = view->CreateChild("Content");
        content->Transform().SetAnchorMin({0, 1});
        content->Transform().SetAnchorMax({1, 1});
        content->Transform().SetPivot({0.5f, 1});
        // The content starts with no height; the list sets it from the item sizes, so 10 rows of
        // 100 make 1000.
        content->Transform().SetSizeDelta({0, 0});
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);

        Node* rowTemplate = Panel(canvas, "RowTemplate", {0, 0, 400, 100});
        rowTemplate->CreateChild("Title")->AddComponent<Text>();
        // The template sits under the canvas, outside the content, so it is not counted among the
        // rows.
        rowTemplate->SetActive(false);

        list = view->AddComponent<TitleList>();
        list->rowTemplate = rowTemplate;
        Step();
    }
    // Adds only the titles still missing, so a smaller n changes nothing. Each title carries its
    // own index for ExpectRowsMatchItems to read back.
    void Fill(int n) {
        for (int i = static_cast<int>(list->data.size()); i < n; ++i) list->data.push_back("Item " + std::to_string(i));
    }
    float ContentY() const { return content->Transform().AnchoredPosition().y; }
    // Every shown row shows its own item at its own place, and nothing else exists in the content.
    void ExpectRowsMatchItems() {
        size_t active = 0;
        for (size_t i = 0; i < content->ChildCount(); ++i) {
            Node* row = content->Child(i);
            if (!row->ActiveSelf()) continue;
            ++active;
            const std::string title = row->Find("Title")->GetComponent<Text>()->GetText();
            // Skips the five characters of "Item ", so "Item 42" gives 42.
            const int index = std::stoi(title.substr(5));
            // Holds only for rows 100 high: item 7 belongs at -700.
            EXPECT_FLOAT_EQ(row->Transform().AnchoredPosition().y, -100.f * index) << title;
            EXPECT_EQ(list->GetItemViewsHolder(index)->root.get(), row) << title;
        }
        EXPECT_EQ(active, list->ShownHolderCount());
    }

    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    TitleList* list = nullptr;
};

// Rows 0 to 5 fill the 600-unit viewport exactly; row 6 starts on its lower edge and does not
// count as visible. Scrolled by 150, the viewport covers 150 to 750, which cuts through rows 1 and
// 7, so seven rows show.
TEST_F(RecyclingListViewTest, OnlyTheVisibleRowsExist) {
    Fill(1000);
    list->ResetItems(1000);
    EXPECT_EQ(list->FirstVisibleItemIndex(), 0);
    EXPECT_EQ(list->LastVisibleItemIndex(), 5);
    EXPECT_EQ(list->ShownHolderCount(), 6u);
    EXPECT_FLOAT_EQ(content->Transform().GetRect().height, 100000);
    ExpectRowsMatchItems();

    scroll->SetContentPosition({0, 150});  // as code scrolling the list does
    Step();
    EXPECT_EQ(list->FirstVisibleItemIndex(), 1);
    EXPECT_EQ(list->LastVisibleItemIndex(), 7);
    ExpectRowsMatchItems();
}

TEST_F(RecyclingListViewTest, ScrollingRecyclesRowsInsteadOfMakingNewOnes) {
    Fill(1000);
    list->ResetItems(1000);
    scroll->SetVelocity({0, 6000});
    Step(120);
    EXPECT_GT(list->FirstVisibleItemIndex(), 25);  // about 2,900 units glided
    EXPECT_LE(list->CreatedCount(), 8u);
    EXPECT_GT(list->BindCount(), 25u);
    EXPECT_GT(list->recycled, 20);
    EXPECT_LE(content->ChildCount(), 8u);
    ExpectRowsMatchItems();
}

// All 20 titles exist before the first ten items show, so the insert has data to bind. Position
// and speed are compared with no frame in between, so a difference could only come from the insert
// itself.
TEST_F(RecyclingListViewTest, RowsAddedAtTheEndKeepThePositionAndTheGlide) {
    Fill(20);
    list->ResetItems(10);
    scroll->SetVelocity({0, 1500});
    Step(5);
    const float y = ContentY();
    const float speed = scroll->Velocity().y;
    list->InsertItemsAtEnd(10);
    EXPECT_FLOAT_EQ(ContentY(), y);
    EXPECT_FLOAT_EQ(scroll->Velocity().y, speed);
    EXPECT_EQ(list->ItemsCount(), 20);
    EXPECT_EQ(list->sizeCalls.back(), "Insert 10 10");
    Step(20);
    EXPECT_GT(ContentY(), 400);  // the glide went on past the old end (400 = 1000 - 600)
    ExpectRowsMatchItems();
}

TEST_F(RecyclingListViewTest, RemovingFromAnIndexDropsThoseRows) {
    Fill(10);
    list->ResetItems(10);
    // Items 3 to 9 go, which the adapter hears as count 7 from index 3.
    list->RemoveItemsFrom(3);
    EXPECT_EQ(list->ItemsCount(), 3);
    EXPECT_EQ(list->LastVisibleItemIndex(), 2);
    EXPECT_EQ(list->ShownHolderCount(), 3u);
    EXPECT_FLOAT_EQ(content->Transform().GetRect().height, 300);
    EXPECT_EQ(list->sizeCalls.back(), "Remove 7 3");
    ExpectRowsMatchItems();

    list->RemoveItemsFrom(0);
    EXPECT_EQ(list->LastVisibleItemIndex(), -1);
    EXPECT_EQ(list->ShownHolderCount(), 0u);
    list->RemoveItems(5, 3);  // nothing there: no change
    EXPECT_EQ(list->ItemsCount(), 0);
}

TEST_F(RecyclingListViewTest, SizesComeFromTheAdapter) {
    list->rowHeight = 320;  // a third of a 960-pixel screen
    Fill(10);
    list->ResetItems(10);
    EXPECT_EQ(list->sizeCalls, (std::vector<std::string>{"Reset 10 0"}));
    EXPECT_EQ(list->LastVisibleItemIndex(), 1);
    EXPECT_FLOAT_EQ(content->Transform().GetRect().height, 3200);
    // Item 9 starts at 9 x 320 = 2880, but content of 3200 in a viewport of 600 can move only
    // 2600.
    list->ScrollTo(9);
    EXPECT_FLOAT_EQ(ContentY(), 2600);  // as far as the content allows
    EXPECT_EQ(list->LastVisibleItemIndex(), 9);
}

TEST_F(RecyclingListViewTest, RowsDestroyedFromOutsideAreReplaced) {
    Fill(10);
    list->ResetItems(10);
    Destroy(list->GetItemViewsHolder(0)->root.get());
    list->ResetItems(10);
    Step();
    EXPECT_EQ(list->ShownHolderCount(), 6u);
    ASSERT_NE(list->GetItemViewsHolder(0), nullptr);
    // The root is checked apart from the holder, since a holder can exist while its node is gone.
    EXPECT_TRUE(list->GetItemViewsHolder(0)->root);
}

TEST_F(RecyclingListViewTest, RowsOfEachKindAreReusedOnlyForItemsOfThatKind) {
    list->headerEvery = 4;
    Fill(1000);
    list->ResetItems(1000);
    scroll->SetVelocity({0, 6000});
    Step(120);
    EXPECT_GT(list->FirstVisibleItemIndex(), 25);
    EXPECT_LE(list->CreatedCount(), 12u);  // a few of each kind, however far it scrolled
    ASSERT_GT(list->ShownHolderCount(), 0u);
    for (ViewsHolder* holder : list->ShownHolders()) {
        const bool header = holder->itemIndex % 4 == 0;
        EXPECT_EQ(holder->root->Name(), header ? "Header" : "Row") << holder->itemIndex;
        EXPECT_EQ(holder->viewType, header ? 1 : 0) << holder->itemIndex;
    }
    // Headers carry "Item n" titles too, so the same check covers both kinds.
    ExpectRowsMatchItems();
}

TEST_F(RecyclingListViewTest, ClearingDestroysEveryRowPooledOnesToo) {
    Fill(100);
    list->ResetItems(100);
    list->RemoveItemsFrom(3);  // three rows now wait in the pool
    ASSERT_EQ(list->PooledHolderCount(), 3u);
    list->ClearViews();
    EXPECT_EQ(list->ItemsCount(), 0);
    EXPECT_EQ(list->ShownHolderCount(), 0u);
    EXPECT_EQ(list->PooledHolderCount(), 0u);
    // No frame is stepped first: the rows must have left the content by the time ClearViews
    // returns.
    EXPECT_EQ(content->ChildCount(), 0u);
    list->ResetItems(10);  // and the list works on with new rows
    EXPECT_EQ(list->ShownHolderCount(), 6u);
    ExpectRowsMatchItems();
}

}  // namespace
}  // namespace velto::test
