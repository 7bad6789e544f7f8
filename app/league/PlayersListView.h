#pragma once
// The scrolling list of player rows and letter headers. Only the entries on and near the screen have views:
// the page hands over the records once per reply and then, for every filter, the entries to list (a header
// stands before the first player of its letter). Rows come from the page's row and header templates.

#include <string>
#include <vector>

#include "app/league/PlayerItem.h"
#include "app/league/PlayerItemInfo.h"
#include "app/league/PlayerSort.h"
#include "engine/ui/RecyclingListView.h"

namespace velto {

class PlayersListView final : public RecyclingListView {
public:
    struct Entry {
        int record = -1;  // index into the records; -1 for a header
        int letter = -1;  // index into the letters, for a header
    };

    // The templates of rows and headers; a header is at least `headerMinHeight` high.
    void SetTemplates(Node* header, Node* row, float headerMinHeight);
    // What the entries point into; the caller keeps them unchanged while they are listed. `rowNames` (one per
    // record, may be null) names the row objects.
    void SetSource(const std::vector<PlayerItemInfo>* records, const std::vector<std::string>* rowNames,
                   const std::vector<std::string>* letters);
    // Rows also load the team logo their record names ("t1"), as the leader lists do.
    void SetRecordLogos(bool on) { _recordLogos = on; }
    // Lists these entries from the top.
    void Show(std::vector<Entry> entries);
    // No entries and no views.
    void Clear();

    const std::vector<Entry>& Entries() const { return _entries; }
    // The rows and headers that have views now, in list order.
    std::vector<PlayerItem*> ShownRows() const;
    std::vector<PlayerSort*> ShownHeaders() const;

protected:
    std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex) override;
    void UpdateViewsHolder(ViewsHolder& holder) override;
    void CollectItemsSizes(ItemCountChangeMode mode, int count, int index, ItemsDescriptor& sizes) override;
    int GetItemViewType(int itemIndex) const override;
    void OnBeforeRecycle(ViewsHolder& holder) override;

private:
    static float TemplateHeight(const Node* node);

    Ref<Node> _headerTemplate, _rowTemplate;
    float _headerHeight = 32, _rowHeight = 76;
    const std::vector<PlayerItemInfo>* _records = nullptr;
    const std::vector<std::string>* _rowNames = nullptr;
    const std::vector<std::string>* _letters = nullptr;
    std::vector<Entry> _entries;
    bool _recordLogos = false;

    VELTO_COMPONENT(PlayersListView, RecyclingListView);
};

}  // namespace velto
