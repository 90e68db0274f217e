// SimilarFindingsModel: the Similar Words window's table of findings, one row each, over
// findings that the engine computed, with the keep word of each that the user may change.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/inspect/similar_words.h"
#include "engine/table/word_table_cache.h"

namespace tessary {

// Holds the findings and the table their rows belong to, and makes text only when the view
// asks for a cell, so a million findings cost no more here than ten, as the main table does.
// A row shows the keep word with its count, the other words with theirs, and the total; a word
// that the reference has is marked. It shows every finding, or those that Find chose.
class SimilarFindingsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { KeepColumn = 0, OthersColumn = 1, CountColumn = 2, ColumnCount = 3 };
    static constexpr int shown_others = 8;                 // other words named in a row
    static constexpr std::size_t shown_code_points = 100;  // of each word named
    static inline const QString found_mark = QStringLiteral(" \u2713");  // after a found word

    explicit SimilarFindingsModel(QObject* parent = nullptr);

    // Shows `findings` of rows of `table` in place of the previous ones; null shows nothing.
    void set_findings(std::shared_ptr<const WordTable> table,
                      std::shared_ptr<const SimilarFindings> findings);
    const std::shared_ptr<const WordTable>& table() const noexcept { return table_; }
    const std::shared_ptr<const SimilarFindings>& findings() const noexcept { return findings_; }

    // Shows only these findings (ascending), or all of them.
    void show_only(std::optional<std::vector<std::uint32_t>> findings);
    // The finding that `row` shows, and the row that shows `finding`, if any.
    std::size_t finding_at(int row) const;
    std::optional<int> row_of(std::size_t finding) const;

    // The table row of the keep word of `finding`.
    std::uint32_t keep_row(std::size_t finding) const;
    // Makes its `word`-th word (in the engine's order) the keep word of `finding`.
    void choose_keep(std::size_t finding, std::size_t word);

    // A word as a cell shows it: at most shown_code_points code points, then an ellipsis.
    static QString shown(std::string_view word);
    // Row `row` of the table as a cell shows it, marked when the reference has it.
    QString shown_row(std::uint32_t row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void keep_changed(std::size_t finding);

private:
    QString word_with_count(std::uint32_t row) const;
    QString others_text(std::size_t finding) const;

    std::shared_ptr<const WordTable> table_;
    std::shared_ptr<const SimilarFindings> findings_;
    std::optional<std::vector<std::uint32_t>> only_;  // the findings shown, when not all
    std::unordered_map<std::size_t, std::uint32_t> chosen_keep_;  // by finding: a table row
};

}  // namespace tessary
