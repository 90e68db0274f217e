// SimilarFindingsModel: the Similar Words window's tree of findings, each finding a row and its
// words the rows below it, over findings that the engine computed.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/inspect/similar_words.h"
#include "engine/table/word_table_cache.h"

namespace tessary {

// Holds the findings and the table their rows belong to, and makes text only when the view
// asks for a cell, so a million findings cost no more here than ten. A finding's row shows its
// words, the keep word first and marked, each with its count, and its total; the rows below it
// show one word each with its count. The keep word of a finding can be changed.
class SimilarFindingsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column { WordsColumn = 0, CountColumn = 1, ColumnCount = 2 };
    static constexpr int shown_words = 8;                  // words named in a finding's row
    static constexpr std::size_t shown_code_points = 100;  // of each word named

    explicit SimilarFindingsModel(QObject* parent = nullptr);

    // Shows `findings` of rows of `table` in place of the previous ones; null shows nothing.
    void set_findings(std::shared_ptr<const WordTable> table,
                      std::shared_ptr<const SimilarFindings> findings);
    const std::shared_ptr<const WordTable>& table() const noexcept { return table_; }
    const std::shared_ptr<const SimilarFindings>& findings() const noexcept { return findings_; }

    // The finding that `index` shows or lies in; -1 for none.
    int finding_of(const QModelIndex& index) const;
    // The table row of the keep word of `finding`.
    std::uint32_t keep_row(std::size_t finding) const;
    // Makes the word that `index` shows (a row below a finding) its finding's keep word; false
    // when `index` shows no word.
    bool choose_keep(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString finding_text(std::size_t finding) const;
    QString word_text(std::uint32_t row, bool keep) const;
    QString shown(std::string_view word) const;

    std::shared_ptr<const WordTable> table_;
    std::shared_ptr<const SimilarFindings> findings_;
    std::unordered_map<std::size_t, std::uint32_t> chosen_keep_;  // by finding: a table row
};

}  // namespace tessary
