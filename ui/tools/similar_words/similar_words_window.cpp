// SimilarWordsWindow: the choice of finding and its narrowing, the findings computed inline or
// on a worker, Find over the finished findings, and the selection and merge that act on the
// main window's table.
#include "ui/tools/similar_words/similar_words_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>

#include "engine/file/csv_format.h"
#include "engine/inspect/list_comparison.h"
#include "engine/support/memory_budget.h"
#include "ui/tools/reference_shelf.h"
#include "ui/tools/similar_words/finding_words_model.h"
#include "ui/tools/similar_words/similar_findings_model.h"
#include "ui/tools/tool_host.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"

namespace tessary {
namespace {

// Items of ToolWork per table row: a slip search costs some five times a letter search.
constexpr std::size_t kSlipWorkPerRow = 5;

// Writes the number in the user's locale and picks the singular for exactly 1, so zero takes the
// plural: "0 pairs", "1 pair".
QString counted(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(QLocale().toString(static_cast<qulonglong>(n)),
                                       QString::fromLatin1(n == 1 ? one : many));
}

}  // namespace

// The widgets are created without a parent; adding them to the layout gives them to the window,
// which then deletes them. The closing show_summary reads the label, the findings view and the
// Merge button, so it has to come after all three are built.
SimilarWordsWindow::SimilarWordsWindow(ToolHost& host)
    : InspectTool(host, QStringLiteral("Similar Words")),
      model_(new SimilarFindingsModel(this)),
      words_(new FindingWordsModel(*model_, this)),
      work_(new ToolWork(this)) {
    resize(560, 640);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_choice());
    layout->addWidget(build_narrowing());
    summary_ = new QLabel;
    summary_->setObjectName("similar_summary");
    layout->addWidget(summary_);
    view_ = build_findings_view();
    layout->addWidget(view_, 3);
    auto* words_label = new QLabel(QStringLiteral("Words of the finding (double-click to keep):"));
    layout->addWidget(words_label);
    words_view_ = build_words_view();
    layout->addWidget(words_view_, 1);
    merge_button_ = new QPushButton(QStringLiteral("Merge"));
    merge_button_->setObjectName("similar_merge_button");
    merge_button_->setToolTip(
        QStringLiteral("Replace every word of the selected findings by its keep word"));
    layout->addWidget(merge_button_, 0, Qt::AlignRight);
    connect(merge_button_, &QPushButton::clicked, this, &SimilarWordsWindow::merge_selected);
    // Both the summary text and the Merge button depend on whether a search is running, and
    // show_summary updates the two together.
    connect(work_, &ToolWork::busy_changed, this, [this] { show_summary(); });
    // A changed reference can alter which words are marked as found, so the search is run again,
    // but not for a hidden window.
    connect(&ReferenceShelf::of(host), &ReferenceShelf::reference_changed, this, [this] {
        if (isVisible()) table_refreshed();
    });
    show_summary();
}

QTableView* SimilarWordsWindow::build_findings_view() {
    QTableView* view = list_view(model_, QAbstractItemView::ExtendedSelection);
    view->setObjectName("similar_findings");
    // Fixed column widths too: the view never measures a million rows.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->resizeSection(SimilarFindingsModel::KeepColumn, 170);
    view->horizontalHeader()->setSectionResizeMode(SimilarFindingsModel::OthersColumn,
                                                   QHeaderView::Stretch);
    view->horizontalHeader()->resizeSection(SimilarFindingsModel::CountColumn, 80);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SimilarWordsWindow::selection_changed);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The view row goes through finding_at because, under Find, row 0 may show any
                // finding. An invalid current index empties the words list.
                words_->show_finding(current.isValid() ? std::optional<std::size_t>(
                                                             model_->finding_at(current.row()))
                                                       : std::nullopt);
            });
    return view;
}

QTableView* SimilarWordsWindow::build_words_view() {
    QTableView* view = list_view(words_, QAbstractItemView::SingleSelection);
    view->setObjectName("similar_finding_words");
    view->horizontalHeader()->setSectionResizeMode(FindingWordsModel::WordColumn,
                                                   QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(FindingWordsModel::CountColumn,
                                                   QHeaderView::ResizeToContents);
    connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The words list keeps the engine's order, so its row number is the word position that
        // choose_keep expects. The signal from choose_keep then repaints both lists.
        if (index.isValid() && words_->finding())
            model_->choose_keep(*words_->finding(), static_cast<std::size_t>(index.row()));
    });
    return view;
}

QWidget* SimilarWordsWindow::build_choice() {
    auto* choice = new QWidget;
    auto* row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    letters_button_ = new QRadioButton(QStringLiteral("Same Letters"));
    letters_button_->setObjectName("similar_letters_button");
    letters_button_->setToolTip(QStringLiteral(
        "Words with the same letters and digits, ignoring case, accents and other characters"));
    slips_button_ = new QRadioButton(QStringLiteral("One Slip Apart"));
    slips_button_->setObjectName("similar_slips_button");
    slips_button_->setToolTip(QStringLiteral(
        "Words one character inserted, deleted or replaced, or two neighbours swapped, apart"));
    // Checked before the connection below is made: the slot uses skip_case_, which build_narrowing
    // creates only after this method has returned.
    letters_button_->setChecked(true);
    row->addWidget(letters_button_);
    row->addWidget(slips_button_);
    row->addStretch(1);
    // The two buttons exclude each other, so this one toggles whichever is clicked and a single
    // connection covers both directions.
    connect(letters_button_, &QRadioButton::toggled, this, [this] {
        // Disabling the box leaves its tick as it was, so the choice is in force again when the
        // user returns to One Slip Apart.
        skip_case_->setEnabled(kind() == SimilarKind::OneSlip);
        if (isVisible()) table_refreshed();
    });
    return choice;
}

QWidget* SimilarWordsWindow::build_narrowing() {
    auto* narrowing = new QWidget;
    auto* column = new QVBoxLayout(narrowing);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Shortest word")));
    min_length_ = new QSpinBox;
    min_length_->setObjectName("similar_min_length");
    min_length_->setRange(1, static_cast<int>(max_field_chars));  // the longest word there is
    min_length_->setValue(1);
    min_length_->setToolTip(QStringLiteral("Words of fewer characters take part in no finding"));
    row->addWidget(min_length_);
    skip_case_ = new QCheckBox(QStringLiteral("Skip pairs that differ only in case"));
    skip_case_->setObjectName("similar_skip_case");
    skip_case_->setToolTip(QStringLiteral(
        "One Slip Apart leaves out pairs that Ignore Case makes one word: Same Letters "
        "finds them"));
    skip_case_->setEnabled(false);  // Same Letters comes first
    row->addWidget(skip_case_);
    row->addStretch(1);
    column->addLayout(row);
    auto* find_row = new QHBoxLayout;
    find_row->addWidget(new QLabel(QStringLiteral("Find")));
    find_ = new QLineEdit;
    find_->setObjectName("similar_find");
    find_->setToolTip(
        QStringLiteral("Shows only the findings with a word that contains this text, in any case"));
    find_->setClearButtonEnabled(true);
    find_row->addWidget(find_, 1);
    column->addLayout(find_row);
    // The length and case settings change which findings exist, so they need a new search. Find
    // below only narrows the finished findings and calls apply_find instead.
    const auto search_again = [this] {
        if (isVisible()) table_refreshed();
    };
    connect(min_length_, &QSpinBox::valueChanged, this, search_again);
    connect(skip_case_, &QCheckBox::toggled, this, search_again);
    connect(find_, &QLineEdit::textChanged, this, [this] {
        try {
            apply_find();
        } catch (const std::exception& error) {
            // Nothing leaves the slot: the findings stay all shown.
            std::cerr << "Similar Words: Find: " << error.what() << '\n';
            model_->show_only(std::nullopt);
        }
        show_summary();
    });
    return narrowing;
}

SimilarKind SimilarWordsWindow::kind() const {
    return slips_button_->isChecked() ? SimilarKind::OneSlip : SimilarKind::SameLetters;
}

// Starts a search of the host's present table with the window's settings. The task passed to run
// computes the findings without touching a widget; what it returns is the step that updates the
// window. With no table, running work is cancelled and the window emptied.
void SimilarWordsWindow::table_refreshed() {
    std::shared_ptr<const WordTable> table = host().shown_table();
    if (!table) {
        work_->cancel();
        show_findings(nullptr);
        return;
    }
    const SimilarKind kind = this->kind();
    const std::size_t rows = table->row_count();
    // Weighs the search by its cost, not its rows alone: 1,000 rows count as 5,000 items for One
    // Slip Apart and as 1,000 for Same Letters, so the slip search reaches the worker limit with a
    // smaller table.
    const std::size_t items = kind == SimilarKind::OneSlip ? rows * kSlipWorkPerRow : rows;
    const bool on_worker = items >= ToolWork::inline_limit();
    // Below the limit the search is held to one thread; above it, the number of threads follows
    // the table's row count.
    const SimilarSearch search{.threads = on_worker ? similar_threads(rows) : 1u,
                               .min_length = static_cast<std::size_t>(min_length_->value()),
                               .skip_case_pairs = skip_case_->isChecked()};
    // The work holds the table, which stays as it is while held, and the reference.
    work_->run(items,
               [this, table, kind, search, reference = ReferenceShelf::of(host()).reference()](
                   const std::atomic<bool>& stale) -> ToolWork::Finish {
                   // The captured settings are constant inside the task, so a copy takes the two
                   // pointers. The reference pointer stays valid because the task captures its
                   // owner, and the stale flag lets the search see that its result is no longer
                   // wanted.
                   SimilarSearch settled = search;
                   settled.reference = reference.get();
                   settled.stale = &stale;
                   std::shared_ptr<const SimilarFindings> findings;
                   try {
                       findings = std::make_shared<const SimilarFindings>(
                           find_similar_words(*table, kind, settled));
                   } catch (const NotEnoughMemory& error) {
                       return [this, message = QString::fromStdString(error.what())] {
                           show_findings(nullptr);  // those of an older table
                           // Set after show_findings, which ends in show_summary and would
                           // otherwise overwrite the message.
                           summary_->setText(message);
                       };
                   }
                   // A search overtaken by a newer one or cancelled may have stopped part way, so
                   // its findings are dropped and an empty step is returned.
                   if (stale) return ToolWork::Finish();
                   // Built inside the task so that, for a large table, preparing the findings for
                   // Find happens on the worker too. The step returned below then only hands over
                   // a shared pointer.
                   auto searchable = std::make_shared<const Searchable>(table, std::move(findings));
                   return [this, searchable] { show_findings(searchable); };
               });
}

// Replaces everything the window shows; null empties it. searchable_ and the model are changed
// together, so that Find searches the same findings that the rows display.
void SimilarWordsWindow::show_findings(std::shared_ptr<const Searchable> searchable) {
    searchable_ = std::move(searchable);
    if (searchable_) {
        model_->set_findings(searchable_->table, searchable_->findings);
    } else {
        model_->set_findings(nullptr, nullptr);
    }
    // Must follow set_findings, which drops any narrowing: text still in the Find field is thereby
    // applied to the new findings. It also sets shown_words_, which show_summary reads next.
    apply_find();
    show_summary();
}

// Narrows the rows to the findings that match the Find text and records how many words they hold.
// Each path sets shown_words_, since a count left from earlier findings would appear in the
// summary.
void SimilarWordsWindow::apply_find() {
    if (!searchable_) {
        shown_words_ = 0;
        return;
    }
    const std::string text = find_->text().toStdString();
    // Empty text needs no search: the total word count came with the findings, and a null filter
    // shows them all.
    if (text.empty()) {
        shown_words_ = searchable_->findings->distinct_words;
        model_->show_only(std::nullopt);
    } else {
        FindingSearch::Found found =
            searchable_->search.find(text, similar_threads(searchable_->table->row_count()));
        shown_words_ = found.distinct_words;
        model_->show_only(std::move(found.findings));
    }
    // show_only resets the model, which clears the view's selection without a selectionChanged
    // signal, so the button has to be updated by hand.
    update_merge_button();
}

void SimilarWordsWindow::update_merge_button() {
    // While a search runs, the findings on display may belong to an older table, so merging waits
    // for it to end.
    merge_button_->setEnabled(!work_->busy() && model_->findings() &&
                              view_->selectionModel()->hasSelection());
}

void SimilarWordsWindow::show_summary() {
    update_merge_button();
    // Counts are withheld during a search because they would describe the previous findings.
    if (work_->busy()) {
        summary_->setText(QStringLiteral("Updating\u2026"));
        return;
    }
    const std::shared_ptr<const SimilarFindings>& findings = model_->findings();
    if (!findings) {
        summary_->clear();
        return;
    }
    const bool pairs = kind() == SimilarKind::OneSlip;
    // rowCount reflects the narrowing by Find, so this counts the findings shown, while the figure
    // in brackets is the row count of the whole table.
    const auto shown = static_cast<std::size_t>(model_->rowCount());
    // In an English locale, three groups holding seven words in a table of 1,200 rows read "3
    // groups holding 7 words (of 1,200)".
    summary_->setText(
        QStringLiteral("%1 holding %2 (of %3)")
            .arg(pairs ? counted(shown, "pair", "pairs") : counted(shown, "group", "groups"),
                 counted(shown_words_, "word", "words"),
                 QLocale().toString(static_cast<qulonglong>(model_->table()->row_count()))));
}

// Returns finding numbers, not view rows, ascending and without duplicates; an empty selection
// gives an empty list.
std::vector<std::size_t> SimilarWordsWindow::selected_findings() const {
    // Ranges rather than one index per selected row: a selection may hold a million.
    std::vector<std::size_t> chosen;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            chosen.push_back(model_->finding_at(row));
    // Ranges come in the order the selection was made and may name a row more than once. Without
    // narrowing, ranges 4 to 5, then 1, then 5 become 1, 4, 5.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Passes the words of the selected findings on to the main window. With nothing selected, the host
// still receives an empty list. A word that belongs to two selected pairs is passed twice.
void SimilarWordsWindow::selection_changed() {
    update_merge_button();
    const std::shared_ptr<const SimilarFindings>& findings = model_->findings();
    if (!findings) return;
    std::vector<std::string> words;
    for (const std::size_t finding : selected_findings()) {
        for (const std::uint32_t row : findings->words_of(finding))
            words.emplace_back(model_->table()->word(row));
    }
    host().select_words(words);
}

void SimilarWordsWindow::merge_selected() {
    // Holds its own shared pointers, not references to the model's, so the table and findings stay
    // alive even if the edit leads to the model being given new ones.
    const std::shared_ptr<const SimilarFindings> findings = model_->findings();
    const std::shared_ptr<const WordTable> table = model_->table();
    const std::vector<std::size_t> chosen = selected_findings();
    // Repeats the conditions of the Merge button, because this method can also be called without a
    // click.
    if (!findings || chosen.empty() || work_->busy()) return;
    std::vector<std::uint32_t> keep;
    keep.reserve(chosen.size());
    // keep runs parallel to chosen: the row at each position is the keep word of the finding at
    // the same position, whether the user chose it or it is the default.
    for (const std::size_t finding : chosen) keep.push_back(model_->keep_row(finding));
    // As Edit does on several rows: every stored entry equal to a shown word is replaced.
    const std::vector<Replacement> replacements =
        merge_replacements(*table, *findings, chosen, keep);
    // The replacements are captured by reference, so the edit relies on the host running it before
    // this method returns.
    host().apply_tool_edit(
        "Merge", [&replacements](WordList& list) { return replace_entries(list, replacements); });
}

void SimilarWordsWindow::hideEvent(QHideEvent* event) {
    InspectTool::hideEvent(event);
    if (event->spontaneous()) return;  // minimised with the main window, not closed
    // A closed window computes nothing and holds no table.
    work_->cancel();
    show_findings(nullptr);
}

// Returns the window as its base type, so a caller needs only the host and InspectTool to create
// and use it.
InspectTool* make_similar_words_window(ToolHost& host) {
    return new SimilarWordsWindow(host);
}

}  // namespace tessary
