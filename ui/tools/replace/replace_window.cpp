// ReplaceWindow: the fields and common rules, the preview computed inline or on a worker as
// the user types and the table changes, the selection in the main table and Replace All.
#include "ui/tools/replace/replace_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <iostream>

#include "engine/inspect/pattern_replace.h"
#include "engine/support/memory_budget.h"
#include "engine/table/word_table_cache.h"
#include "ui/shared/yes_no_box.h"
#include "ui/tools/replace/replace_preview_model.h"
#include "ui/tools/tool_host.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"

namespace tessary {
namespace {

// Drives a find and replace over the words of the shown table. While the window is visible, a
// change of a field or of the table leads to table_refreshed(), which compiles the pattern, hands
// the matching to work_ and gets the outcome back through show_preview(). The summary and the
// button are then derived in show_summary() from the error, the model's preview and whether work
// is busy. Rows selected in the preview are selected in the main table too, and replace_all()
// applies the held preview only if its table is still the one shown.
const QString kTitle = QStringLiteral("Replace");

// Groups digits as the default locale does: 1234567 reads 1,234,567 in US English.
QString number(std::uint64_t n) {
    return QLocale().toString(static_cast<qulonglong>(n));
}

// An engine message as a sentence: its first letter capitalised.
QString sentence(const char* message) {
    QString text = QString::fromUtf8(message);
    // An empty message has no first character to change.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Why a preview could not be made, as the window says it.
QString preview_error(const std::exception_ptr& failure) {
    // Rethrowing lets the handlers sort the failure by type; they are tried in order, so the
    // timeout stands before the general case.
    try {
        std::rethrow_exception(failure);
    } catch (const PatternTimedOut& e) {
        return sentence(e.what()) + QStringLiteral("; the preview stopped.");
    } catch (const std::exception& e) {
        return sentence(e.what()) + QLatin1Char('.');
    }
}

}  // namespace

std::span<const CommonReplaceRule> common_replace_rules() {
    // Static, because the returned span points into this array after the call. With the last two
    // rules "12 apple pie" becomes "apple pie" and "12"; a word without a space matches neither
    // and stays as it is.
    static const std::array<CommonReplaceRule, 6> rules{{
        {"Trim spaces", "^\\s+|\\s+$", ""},
        {"Straighten single quotes", "[\u2018\u2019]", "'"},
        {"Straighten double quotes", "[\u201C\u201D]", "\""},
        {"Delete digits", "\\d", ""},
        {"Delete through the first space", "^[^ ]* ", ""},
        {"Delete from the first space", " .*$", ""},
    }};
    return rules;
}

// Ends without a full stop, since the callers go on differently: with a stop, a refusal or a
// question. One changed word with 3 occurrences, none emptied or merging, gives "1 word changes (3
// occurrences); 0 become empty and are removed; 0 become a word the table already shows".
QString replace_summary_text(const ReplacePreview& p) {
    const std::size_t changed = p.changed_words();
    return QStringLiteral("%1 %2 (%3 %4); %5 %6; %7 %8")
        .arg(number(changed), changed == 1 ? "word changes" : "words change",
             number(p.changed_occurrences),
             p.changed_occurrences == 1 ? "occurrence" : "occurrences", number(p.emptied_words),
             p.emptied_words == 1 ? "becomes empty and is removed" : "become empty and are removed",
             number(p.merging_words),
             p.merging_words == 1 ? "becomes a word the table already shows"
                                  : "become a word the table already shows");
}

ReplaceWindow::ReplaceWindow(ToolHost& host)
    : InspectTool(host, kTitle), model_(new ReplacePreviewModel(this)), work_(new ToolWork(this)) {
    setObjectName("replace_window");
    ask_yes_no = [this](const QString& message) { return ask_yes_no_box(this, kTitle, message); };
    build();
    // Connected after build(), because show_summary() writes to the label and the button that
    // build() makes.
    connect(work_, &ToolWork::busy_changed, this, [this] { show_summary(); });
    show_summary();
    resize(620, 600);
}

void ReplaceWindow::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_fields());
    summary_ = new QLabel(this);
    summary_->setObjectName("replace_summary");
    summary_->setWordWrap(true);
    // Engine messages are shown here as they come, so none of their characters may be read as
    // markup.
    summary_->setTextFormat(Qt::PlainText);
    layout->addWidget(summary_);
    view_ = build_preview_view();
    layout->addWidget(view_, 1);
    replace_all_button_ = new QPushButton(QStringLiteral("Replace All"), this);
    replace_all_button_->setObjectName("replace_all_button");
    replace_all_button_->setToolTip(
        QStringLiteral("Change every word of the preview in the list, as one edit"));
    connect(replace_all_button_, &QPushButton::clicked, this, &ReplaceWindow::replace_all);
    layout->addWidget(replace_all_button_, 0, Qt::AlignRight);
}

QWidget* ReplaceWindow::build_fields() {
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    find_ = new QLineEdit(fields);
    find_->setObjectName("replace_find");
    find_->setToolTip(QStringLiteral("An ICU regular expression"));
    replace_with_ = new QLineEdit(fields);
    replace_with_->setObjectName("replace_with");
    replace_with_->setToolTip(
        QStringLiteral("What each match becomes: $1 for a group, \\ quotes a character"));
    form->addRow(QStringLiteral("Find"), find_);
    form->addRow(QStringLiteral("Replace with"), replace_with_);
    auto* options = new QWidget(fields);
    auto* row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    match_case_ = new QCheckBox(QStringLiteral("Match Case"), options);
    match_case_->setObjectName("replace_match_case");
    rules_ = new QComboBox(options);
    rules_->setObjectName("replace_rules");
    rules_->addItem(QStringLiteral("Common rules\u2026"));
    for (const CommonReplaceRule& rule : common_replace_rules()) rules_->addItem(rule.name);
    row->addWidget(match_case_);
    row->addStretch(1);
    row->addWidget(rules_);
    form->addRow(options);
    // A hidden window only takes the new field values; the preview is made when it is shown and
    // follows the table.
    const auto follow = [this] {
        if (isVisible()) table_refreshed();
    };
    connect(find_, &QLineEdit::textChanged, this, follow);
    connect(replace_with_, &QLineEdit::textChanged, this, follow);
    connect(match_case_, &QCheckBox::toggled, this, follow);
    // activated comes from the user's choice, also when the same entry is chosen again, and not
    // from setCurrentIndex(). Entry 0 is only the heading, so entry n is rule n - 1: "Trim spaces"
    // is entry 1 and rule 0.
    connect(rules_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) choose_rule(index - 1);
    });
    // Typing in a field makes the pattern the user's own: the choice names no rule then.
    const auto own_pattern = [this] { rules_->setCurrentIndex(0); };
    // Unlike textChanged, textEdited does not come from setText(), so a rule that fills the fields
    // keeps its name in the choice.
    connect(find_, &QLineEdit::textEdited, this, own_pattern);
    connect(replace_with_, &QLineEdit::textEdited, this, own_pattern);
    return fields;
}

QTableView* ReplaceWindow::build_preview_view() {
    QTableView* view = list_view(model_, QAbstractItemView::ExtendedSelection);
    view->setObjectName("replace_preview");
    // Fixed column widths: the view never measures a million rows.
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Otherwise Count, the last column, would stretch too; only Becomes is to take the spare
    // width.
    header->setStretchLastSection(false);
    header->resizeSection(ReplacePreviewModel::WordColumn, 230);
    header->setSectionResizeMode(ReplacePreviewModel::BecomesColumn, QHeaderView::Stretch);
    header->resizeSection(ReplacePreviewModel::CountColumn, 80);
    // The view gets a new selection model whenever a model is set on it, so this connection lasts
    // only while the view keeps this one.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReplaceWindow::selection_changed);
    return view;
}

void ReplaceWindow::choose_rule(int rule) {
    const std::span<const CommonReplaceRule> rules = common_replace_rules();
    // A number outside the list leaves the fields and the preview as they are.
    if (rule < 0 || static_cast<std::size_t>(rule) >= rules.size()) return;
    // Both fields change before the one preview of the rule.
    {
        const QSignalBlocker find_blocker(find_);
        const QSignalBlocker replace_blocker(replace_with_);
        find_->setText(QString::fromUtf8(rules[static_cast<std::size_t>(rule)].find));
        replace_with_->setText(
            QString::fromUtf8(rules[static_cast<std::size_t>(rule)].replace_with));
    }
    // Entry 0 is the heading, hence the 1 added. This also sets the choice when the rule did not
    // come from the box.
    rules_->setCurrentIndex(rule + 1);
    // The blocked signals started no preview, so it is started here.
    if (isVisible()) table_refreshed();
}

// Starts afresh from the current fields and table, with three ways out: nothing to search clears
// the preview, a pattern that does not compile shows its error, and anything else goes to work_.
void ReplaceWindow::table_refreshed() {
    std::shared_ptr<const WordTable> table = host().shown_table();
    const std::string pattern_text = find_->text().toStdString();
    if (!table || pattern_text.empty()) {
        // Cancelled before clearing, so that an earlier run does not put its preview back into the
        // emptied window.
        work_->cancel();
        show_preview(nullptr, nullptr, QString());
        return;
    }
    std::shared_ptr<const WordPattern> pattern;
    try {
        // Compiled before any work starts, so a syntax error shows at once and the work gets a
        // finished pattern.
        pattern = std::make_shared<const WordPattern>(pattern_text, match_case_->isChecked());
    } catch (const PatternSyntaxError& e) {
        work_->cancel();
        show_preview(nullptr, nullptr, sentence(e.what()) + QLatin1Char('.'));
        return;
    }
    // The work holds the table and the pattern, which stay as they are while held.
    work_->run(table->row_count(),
               [this, table, pattern,
                replacement = replace_with_->text().toStdString()](const std::atomic<bool>& stale) {
                   // This part may run on a worker, so it touches no widget: the replacement text
                   // was copied in the capture, and a failure is turned into text here. What
                   // changes the window is left to the returned Finish.
                   std::shared_ptr<const ReplacePreview> preview;
                   QString error;
                   try {
                       preview = std::make_shared<const ReplacePreview>(
                           preview_replace(*table, *pattern, replacement, &stale));
                   } catch (...) {
                       error = preview_error(std::current_exception());
                   }
                   // The table travels with the preview, whose rows are numbers in that very
                   // table. After a failure the preview is null, and the model then drops the
                   // table as well.
                   return ToolWork::Finish(
                       [this, table, preview, error] { show_preview(table, preview, error); });
               });
}

// Each outcome passes through here, which keeps the error and the preview in step: a new preview
// comes with an empty error, and an error with a null preview. error_ has to be set before
// show_summary() reads it.
void ReplaceWindow::show_preview(std::shared_ptr<const WordTable> table,
                                 std::shared_ptr<const ReplacePreview> preview,
                                 const QString& error) {
    error_ = error;
    model_->set_preview(std::move(table), std::move(preview));
    show_summary();
}

// The order of the cases matters. Busy comes first, as the error or preview still held belongs to
// earlier input; the error comes before the missing preview, because a failed run leaves no
// preview either and would otherwise ask for a pattern.
void ReplaceWindow::show_summary() {
    const bool busy = work_->busy();
    const std::shared_ptr<const ReplacePreview>& preview = model_->preview();
    replace_all_button_->setEnabled(!busy && preview && preview->changed_words() > 0 &&
                                    !preview->refusal);
    if (busy) {
        summary_->setText(QStringLiteral("Updating\u2026"));
    } else if (!error_.isEmpty()) {
        summary_->setText(error_);
    } else if (!preview) {
        summary_->setText(QStringLiteral("Type a pattern to find."));
    } else if (preview->refusal) {
        // A refused preview still shows its counts, with the reason below them, while the button
        // stays disabled.
        summary_->setText(
            replace_summary_text(*preview) + QStringLiteral(".\nReplace All is refused: ") +
            QString::fromStdString(refusal_message(*preview->refusal)) + QLatin1Char('.'));
    } else {
        summary_->setText(replace_summary_text(*preview) + QLatin1Char('.'));
    }
}

void ReplaceWindow::selection_changed() {
    // Without a preview, word() would read through a null pointer.
    if (!model_->preview()) return;
    std::vector<std::string> words;
    // Ranges rather than one index per selected row: a selection may hold a million.
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            words.emplace_back(model_->word(row));
    // An empty selection is passed on too, as an empty list.
    host().select_words(words);
}

void ReplaceWindow::replace_all() {
    // Copies, not references into the model: the model may be given another preview while the
    // question is open or once the edit refreshes the table, and the edit must use the one that
    // was asked about.
    const std::shared_ptr<const ReplacePreview> preview = model_->preview();
    const std::shared_ptr<const WordTable> table = model_->table();
    // Only a finished preview of the table shown now.
    if (!preview || preview->refusal || preview->changed_words() == 0 || work_->busy() ||
        table != host().shown_table())
        return;
    // Asks with the same counts that the window shows.
    if (!ask_yes_no(replace_summary_text(*preview) + QStringLiteral(".\n\nReplace them all?")))
        return;
    // The function borrows the local table and preview, so it has to run before apply_tool_edit()
    // returns.
    host().apply_tool_edit("Replace All",
                           [&](WordList& list) { return apply_replace(list, *table, *preview); });
}

void ReplaceWindow::hideEvent(QHideEvent* event) {
    InspectTool::hideEvent(event);
    if (event->spontaneous()) return;  // minimised with the main window, not closed
    // A closed window computes nothing and holds no table.
    work_->cancel();
    // The fields keep their text, so showing the window again makes the preview anew.
    show_preview(nullptr, nullptr, QString());
}

InspectTool* make_replace_window(ToolHost& host) {
    return new ReplaceWindow(host);
}

}  // namespace tessary
