// FindingWordsModel: the words of the Similar Words window's current finding, one a row, the
// keep word marked, for choosing another keep word.
#pragma once

#include <QAbstractTableModel>
#include <optional>

namespace tessary {

class SimilarFindingsModel;

class FindingWordsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn = 0, CountColumn = 1, ColumnCount = 2 };
    static inline const QString keep_mark = QStringLiteral("\u2605 ");  // before the keep word

    // Follows `findings`: its resets empty this list, its keep changes repaint it.
    explicit FindingWordsModel(SimilarFindingsModel& findings, QObject* parent = nullptr);

    // Shows the words of `finding`, or none.
    void show_finding(std::optional<std::size_t> finding);
    std::optional<std::size_t> finding() const noexcept { return finding_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    SimilarFindingsModel& findings_;
    std::optional<std::size_t> finding_;
};

}  // namespace tessary
