// ComparePartModel: a read-only table of one part of a list comparison, its words and counts.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <string_view>

#include "engine/inspect/list_comparison.h"

namespace tessary {

// Holds the shared comparison and converts a cell to text only when the view asks for it, so
// a part of a million words costs no more here than one of ten.
class ComparePartModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn = 0, CountColumn = 1, ColumnCount = 2 };

    // A longer word shows its first characters and an ellipsis, as in the main table.
    static constexpr std::size_t shown_code_points = 400;

    explicit ComparePartModel(QObject* parent = nullptr);

    // Shows `part` of `comparison` (both null: nothing) in place of what was shown.
    void set_part(std::shared_ptr<const ListComparison> comparison, const ComparedPart* part);
    const ComparedPart* part() const noexcept { return part_; }
    std::string_view word(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ListComparison> comparison_;
    const ComparedPart* part_ = nullptr;  // inside comparison_
};

}  // namespace tessary
