/*
 * Turns a flat run of entries into a recycled list of player rows and letter headers. Show stores
 * the entries and resets the item count; the overrides then look up an entry by item index to
 * choose its height, its template and its contents. A negative record marks a header, and that one
 * test drives sizing, view type and binding alike. Records, row names and letters are borrowed
 * through pointers set by SetSource, so binding reads the page's own data.
 */
#include "app/league/PlayersListView.h"

#include <algorithm>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"

namespace velto {
namespace {

enum : int { kRowView = 0, kHeaderView = 1 };

// At most one of the two is set, depending on the template the view came from. ShownRows and
// ShownHeaders tell the kinds apart by which one is non-null.
struct PlayerRowHolder final : ViewsHolder {
    Ref<PlayerItem> item;
    Ref<PlayerSort> header;
};

}  // namespace

float PlayersListView::TemplateHeight(const Node* node) {
    // The height a vertical layout would give the template: its preferred height, never below its minimum;
    // -1 without a layout element.
    if (const auto* element = node->GetComponent<LayoutElement>())
        return std::max(element->PreferredHeight(), element->MinHeight());
    return -1;
}

void PlayersListView::SetTemplates(Node* header, Node* row, float headerMinHeight) {
    _headerTemplate = header;
    _rowTemplate = row;
    // The -1 of a template without a layout element loses to the minimum here: with a minimum of
    // 32, heights of -1 and 24 both give 32, while 40 stays 40.
    if (header) _headerHeight = std::max(TemplateHeight(header), headerMinHeight);
    if (row) {
        const float height = TemplateHeight(row);
        // Rows have no minimum to fall back on, so a missing or zero layout height is replaced by
        // the template's own rectangle.
        _rowHeight = height > 0 ? height : row->Transform().GetRect().height;
    }
}

void PlayersListView::SetSource(const std::vector<PlayerItemInfo>* records, const std::vector<std::string>* rowNames,
                                const std::vector<std::string>* letters) {
    _records = records;
    _rowNames = rowNames;
    _letters = letters;
}

void PlayersListView::Show(std::vector<Entry> entries) {
    // The entries must be in place before the reset, because the overrides index them by item
    // number.
    _entries = std::move(entries);
    ResetItems(static_cast<int>(_entries.size()));
}

void PlayersListView::Clear() {
    _entries.clear();
    ClearViews();
}

int PlayersListView::GetItemViewType(int itemIndex) const {
    return _entries[static_cast<size_t>(itemIndex)].record < 0 ? kHeaderView : kRowView;
}

void PlayersListView::CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) {
    // A removal brings no new items whose height would have to be given.
    if (mode == ItemCountChangeMode::Remove) return;
    sizes.BeginChangingItemsSizes(index);
    for (int i = index; i < index + count; ++i)
        sizes.SetSize(i, _entries[static_cast<size_t>(i)].record < 0 ? _headerHeight : _rowHeight);
    sizes.EndChangingItemsSizes();
}

std::unique_ptr<ViewsHolder> PlayersListView::CreateViewsHolder(int itemIndex) {
    const bool header = GetItemViewType(itemIndex) == kHeaderView;
    Node* source = header ? _headerTemplate.get() : _rowTemplate.get();
    ScrollRect* scroll = Scroll();
    if (!source || !scroll || !scroll->Content()) return nullptr;
    auto holder = std::make_unique<PlayerRowHolder>();
    Node* node = Instantiate(source, scroll->Content());
    holder->root = node;
    if (header) {
        holder->header = node->GetComponent<PlayerSort>();
        LayoutElement* element = node->GetComponent<LayoutElement>();
        if (!element) element = node->AddComponent<LayoutElement>();
        // The view gets the height that CollectItemsSizes reports for headers, so the drawn header
        // and its reserved space agree.
        element->SetMinHeight(_headerHeight);
    } else {
        holder->item = node->GetComponent<PlayerItem>();
    }
    return holder;
}

void PlayersListView::UpdateViewsHolder(ViewsHolder& holder) {
    auto& h = static_cast<PlayerRowHolder&>(holder);
    const Entry& entry = _entries[static_cast<size_t>(holder.itemIndex)];
    Node* node = holder.root.get();
    if (entry.record < 0) {
        // The conditional yields a temporary string, which the const reference keeps alive until
        // the block ends; without letters the header is blank.
        const std::string& letter = _letters ? (*_letters)[static_cast<size_t>(entry.letter)] : std::string();
        node->SetName(letter);
        if (h.header) h.header->SetInfo(letter);
        return;
    }
    const auto record = static_cast<size_t>(entry.record);
    if (_rowNames) node->SetName((*_rowNames)[record]);
    if (!h.item || !_records) return;
    h.item->SetInfo((*_records)[record]);
    if (_recordLogos) h.item->GetTeamLogo();
}

void PlayersListView::OnBeforeRecycle(ViewsHolder& holder) {
    // A recycled row's photo and logo downloads end now rather than when it is bound again.
    if (auto& h = static_cast<PlayerRowHolder&>(holder); h.item) h.item->ReleasePictures();
}

std::vector<PlayerItem*> PlayersListView::ShownRows() const {
    std::vector<PlayerItem*> rows;
    for (ViewsHolder* holder : ShownHolders())
        if (auto& h = static_cast<PlayerRowHolder&>(*holder); h.item) rows.push_back(h.item.get());
    return rows;
}

std::vector<PlayerSort*> PlayersListView::ShownHeaders() const {
    std::vector<PlayerSort*> headers;
    for (ViewsHolder* holder : ShownHolders())
        if (auto& h = static_cast<PlayerRowHolder&>(*holder); h.header) headers.push_back(h.header.get());
    return headers;
}

}  // namespace velto
