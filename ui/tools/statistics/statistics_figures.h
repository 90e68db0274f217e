// StatisticsFiguresModel: the figures of the Statistics window as a two-column list (name,
// value), converted to text only when the view asks.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "engine/inspect/list_statistics.h"

namespace tessary {

class StatisticsFiguresModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_statistics(const ListStatistics& statistics);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // One line "name TAB value" ending in LF per row of `rows`, in the list's order.
    QString rows_as_text(QList<int> rows) const;

private:
    QString name(int row) const;
    QString value(int row) const;

    ListStatistics statistics_;
};

}  // namespace tessary
