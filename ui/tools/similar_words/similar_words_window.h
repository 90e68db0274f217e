// SimilarWordsWindow: the "Similar Words" tool, which finds words written the same way with
// other characters or one slip apart, narrows them, selects them in the main table and merges
// them, each into a keep word that the reference of "Compare Lists" has when it has one.
#pragma once

#include <memory>

#include "engine/inspect/similar_words.h"
#include "ui/tools/inspect_tool.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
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
    // "Shortest word", "Skip pairs that differ only in case" and "Find".
    QSpinBox* min_length_box() const noexcept { return min_length_; }
    QCheckBox* skip_case_box() const noexcept { return skip_case_; }
    QLineEdit* find_box() const noexcept { return find_; }
    QPushButton* merge_button() const noexcept { return merge_button_; }
    SimilarFindingsModel* findings_model() const noexcept { return model_; }
    FindingWordsModel* words_model() const noexcept { return words_; }
    // Merges the selected findings, each into its keep word, as one edit.
    void merge_selected();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // The findings with what Find searches in them; the search refers to the two.
    struct Searchable {
        Searchable(std::shared_ptr<const WordTable> shown,
                   std::shared_ptr<const SimilarFindings> found)
            : table(std::move(shown)), findings(std::move(found)), search(*table, *findings) {}
        std::shared_ptr<const WordTable> table;
        std::shared_ptr<const SimilarFindings> findings;
        FindingSearch search;
    };

    QWidget* build_choice();
    QWidget* build_narrowing();
    QTableView* build_findings_view();
    QTableView* build_words_view();
    void show_findings(std::shared_ptr<const Searchable> searchable);
    // Shows the findings that hold a word containing Find's text.
    void apply_find();
    void update_merge_button();
    void show_summary();
    void selection_changed();
    std::vector<std::size_t> selected_findings() const;

    SimilarFindingsModel* model_ = nullptr;
    FindingWordsModel* words_ = nullptr;
    ToolWork* work_ = nullptr;
    std::shared_ptr<const Searchable> searchable_;
    std::size_t shown_words_ = 0;  // the distinct words of the findings shown
    QRadioButton* letters_button_ = nullptr;
    QRadioButton* slips_button_ = nullptr;
    QSpinBox* min_length_ = nullptr;
    QCheckBox* skip_case_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* view_ = nullptr;
    QTableView* words_view_ = nullptr;
    QPushButton* merge_button_ = nullptr;
};

}  // namespace tessary
