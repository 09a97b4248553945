#pragma once

#include "engine/scene/fields.h"
#include "ui/lists/recycling_list.h"

#include <vector>

namespace rummy::ReuseScroller {

/// A recycling list of items of type `T`, each shown by a `BaseCell<T>` made from the prefab `cellObject`.
template <class T>
class BaseController : public RecyclingList {
public:
    using RecyclingList::RecyclingList;

    void load(const Fields& fields) override {
        RecyclingList::load(fields);
        cellObject = fields.prefabOf<BaseCell<T>>(fields.data().at("cellObject"));
    }

protected:
    std::vector<T>& CellData() { return cellData; }

    /// Scrolls back to the head.
    void setCellData(std::vector<T> items) {
        cellData = std::move(items);
        ReloadData(true);
    }

private:
    int itemCount() const final { return static_cast<int>(cellData.size()); }

    void showItem(Cell& cell) final {
        static_cast<BaseCell<T>&>(cell).UpdateContent(cellData[static_cast<std::size_t>(cell.dataIndex)]);
    }

    std::vector<T> cellData;
};

} // namespace rummy::ReuseScroller
