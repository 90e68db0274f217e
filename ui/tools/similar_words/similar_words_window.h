// SimilarWordsWindow: the "Similar Words" tool, which finds words written the same way with
// other characters or one slip apart, selects them in the main table and merges them.
#pragma once

#include <memory>

#include "engine/inspect/similar_words.h"
#include "ui/tools/inspect_tool.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QHideEvent;

namespace tessary {

class FindingWordsModel;
class SimilarFindingsModel;
class ToolWork;

class SimilarWordsWindow : public InspectTool {
    Q_OBJECT

public:
    explicit SimilarWordsWindow(ToolHost& host);

    void table_refreshed() override;

    SimilarKind kind() const;
    SimilarFindingsModel* findings_model() const noexcept { return model_; }
    FindingWordsModel* words_model() const noexcept { return words_; }
    // Merges the selected findings, each into its keep word, as one edit.
    void merge_selected();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* build_choice();
    QTableView* build_findings_view();
    QTableView* build_words_view();
    void show_findings(std::shared_ptr<const WordTable> table,
                       std::shared_ptr<const SimilarFindings> findings);
    void show_summary();
    void selection_changed();
    std::vector<std::size_t> selected_findings() const;

    SimilarFindingsModel* model_ = nullptr;
    FindingWordsModel* words_ = nullptr;
    ToolWork* work_ = nullptr;
    QRadioButton* letters_button_ = nullptr;
    QRadioButton* slips_button_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* view_ = nullptr;
    QTableView* words_view_ = nullptr;
    QPushButton* merge_button_ = nullptr;
};

}  // namespace tessary
