// StatisticsFiguresModel: plain names for the engine's figures, and their values as text.
#include "ui/tools/statistics/statistics_figures.h"

#include <algorithm>
#include <array>

namespace tessary {
namespace {

// In the order of statistic_figures.
constexpr std::array<const char*, 14> kNames = {
    "Distinct words",
    "Total words",
    "Words occurring once",
    "Shortest length",
    "Longest length",
    "Mean length",
    "Mean length over occurrences",
    "Median length",
    "Highest count",
    "Share of the 10 highest counts",
    "Entropy (bits)",
    "Bits per word",
    "Unique prefix length",
    "Words that are a prefix of another",
};

// The row of the figure that value() shows as a percentage. It is an index into kNames and must
// move with that entry.
constexpr int kShareRow = 9;

// Six significant digits without trailing zeros: 7.25 stays "7.25" and 12.3456789 becomes
// "12.3457". Large values turn to exponent form, 1234567 to "1.23457e+06".
QString real_text(double value) {
    return QString::number(value, 'g', 6);
}

}  // namespace

void StatisticsFiguresModel::set_statistics(const ListStatistics& statistics) {
    statistics_ = statistics;
    // Only the value column is announced. The names and the number of rows are fixed, so no model
    // reset is needed and a view keeps its selection.
    emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

int StatisticsFiguresModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(kNames.size());
}

int StatisticsFiguresModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant StatisticsFiguresModel::data(const QModelIndex& index, int role) const {
    // The row check also protects name(), which indexes kNames without one of its own.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? name(index.row()) : value(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StatisticsFiguresModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("Figure");
    if (section == 1) return QStringLiteral("Value");
    return {};
}

QString StatisticsFiguresModel::rows_as_text(QList<int> rows) const {
    // Rows may arrive in the order they were selected; sorting this by-value copy restores the
    // list's order and leaves the caller's list as it was. A row given twice yields two lines.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        // Rows outside the list are skipped before name() can index past its array.
        if (row < 0 || row >= rowCount()) continue;
        text += name(row) + '\t' + value(row) + '\n';
    }
    return text;
}

QString StatisticsFiguresModel::name(int row) const {
    return QString::fromLatin1(kNames[static_cast<std::size_t>(row)]);
}

QString StatisticsFiguresModel::value(int row) const {
    const ListStatistics& s = statistics_;
    // The case numbers are positions in kNames, so inserting or moving a name means renumbering
    // here as well. A row without a case shows an empty value.
    switch (row) {
        case 0:
            return QString::number(s.distinct);
        case 1:
            return QString::number(s.total);
        case 2:
            return QString::number(s.once);
        case 3:
            return QString::number(s.shortest);
        case 4:
            return QString::number(s.longest);
        case 5:
            return real_text(s.mean_length);
        case 6:
            return real_text(s.mean_length_occurrences);
        case 7:
            return QString::number(s.median_length);
        case 8:
            return QString::number(s.top_count);
        case kShareRow:
            // The share is a fraction: 0.4237 is shown as "42.37%".
            return real_text(100 * s.top10_share) + '%';
        case 10:
            return real_text(s.entropy);
        case 11:
            return real_text(s.entropy_per_word);
        case 12:
            return QString::number(s.unique_prefix);
        case 13:
            return QString::number(s.prefix_words);
        default:
            return {};
    }
}

}  // namespace tessary
