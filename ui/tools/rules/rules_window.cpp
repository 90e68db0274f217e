// RulesWindow: a row per rule with its check box, fields, their errors and what the rule
// takes; the totals and passphrase figures of what remains; the evaluation on the tools'
// worker when large, again after every change of a field or of the table.
#include "ui/tools/rules/rules_window.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>
#include <vector>

#include "engine/inspect/rules_result.h"
#include "engine/support/memory_budget.h"
#include "engine/table/word_table_cache.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/long_work.h"
#include "ui/shared/same_file.h"
#include "ui/shared/save_dialogs.h"
#include "ui/shared/yes_no_box.h"
#include "ui/tools/tool_host.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"

namespace tessary {
namespace {

// Shows what a set of rules would take from the words of the shown table, and lets the user select
// or remove those words or save the rest. A change of a control or of the table leads to
// evaluate(), which copies the controls into a RuleSettings, runs evaluate_rules() through work_
// and ends in show_result() or show_failure(). The labels, buttons and commands read table_ and
// result_, which are set as a pair, and the commands do nothing while newer work is busy. The
// controls lie in arrays indexed by rule kind or field, which build() has to fill before
// settings() or show_counts() reads them.
constexpr const char* kTitle = "Rules";
// Items of ToolWork per table row: the slip rule costs some five times the others together.
constexpr std::size_t kSlipWorkPerRow = 5;

QString number(std::uint64_t n) {
    return QString::fromStdString(with_thousands(n));
}

// Paths are kept as bytes in the file system's encoding, as QFile::encodeName() makes them, so
// they are decoded the same way and not as UTF-8.
QString shown_path(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A rule that is off shows nothing at all, while one that is on but has an error says that it
// takes nothing. One word with 12 occurrences reads "takes 1 word (12 occurrences)".
QString taken_text(const RuleOutcome& rule) {
    if (!rule.on) return {};
    if (!rule.error.empty()) return "takes nothing";
    return QString("takes %1 %2 (%3 occurrences)")
        .arg(number(rule.words), rule.words == 1 ? "word" : "words", number(rule.occurrences));
}

QString remain_text(const RulesResult& result) {
    if (result.remaining_words == 1)
        return QString("1 word remains (%1 occurrences)").arg(number(result.remaining_occurrences));
    return QString("%1 words remain (%2 occurrences)")
        .arg(number(result.remaining_words), number(result.remaining_occurrences));
}

// Figures are absent when no word remains. The last line compares the number of strings of 26
// letters, as long as the shortest word, with the number of words: for a shortest word of 3
// letters and 7776 words, 26^3 = 17576 clears the line.
QString figures_text(const RulesResult& result) {
    if (!result.figures) return "No word remains.";
    const PassphraseFigures& f = *result.figures;
    // Kept apart from the text below because it has its own %1 and %2: each template is filled by
    // its own arg() calls before the two are joined.
    const QString line = f.clears_brute_force
                             ? QString("Clears the brute-force line: 26^%1 \u2265 %2 words.")
                             : QString("Below the brute-force line: 26^%1 < %2 words.");
    return QString(
               "Bits per word: %1\nBits per character: %2\n"
               "Bits per character of the shortest word (%3 letters): %4\n")
               .arg(f.bits_per_word, 0, 'f', 2)
               .arg(f.bits_per_character, 0, 'f', 2)
               .arg(f.shortest)
               .arg(f.bits_per_shortest_character, 0, 'f', 2) +
           line.arg(f.shortest).arg(number(result.remaining_words));
}

// The words of the rows the rules took, in row order.
std::vector<std::string> taken_rows_words(const WordTable& table, const RulesResult& result) {
    std::vector<std::string> words;
    words.reserve(result.taken_words());
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        // taken_by is indexed by table row, and 0 means that no rule took the row. The result must
        // therefore come from this very table.
        if (result.taken_by[row] != 0) words.emplace_back(table.word(row));
    }
    return words;
}

// The sum is the number of occurrences removed only because a taken word counts for the one rule
// that took it, not for every rule that it breaks.
std::uint64_t taken_occurrences(const RulesResult& result) {
    std::uint64_t occurrences = 0;
    for (const RuleOutcome& rule : result.rules) occurrences += rule.occurrences;
    return occurrences;
}

}  // namespace

InspectTool* make_rules_window(ToolHost& host) {
    return new RulesWindow(host);
}

RulesWindow::RulesWindow(ToolHost& host) : InspectTool(host, kTitle), work_(new ToolWork(this)) {
    setObjectName("rules_window");
    install_default_questions();
    build();
    // Only the start of work writes the status here; show_result() clears it and show_failure()
    // puts its message in its place.
    connect(work_, &ToolWork::busy_changed, this, [this](bool busy) {
        if (busy) status_->setText(QStringLiteral("Updating\u2026"));
        update_buttons();
    });
    // No result is held yet, so this disables all three command buttons.
    update_buttons();
    // Its size known before it is first placed, so that it is placed on the screen whole, with
    // room for what the rules take.
    adjustSize();
    resize(std::max(width(), 900), height() + 20);
}

// The commands open their boxes through these functions, so with others in their place they run
// without a dialog.
void RulesWindow::install_default_questions() {
    ask_yes_no = [this](const QString& message) { return ask_yes_no_box(this, kTitle, message); };
    ask_save_path = [this](const QString& suggested) {
        return ask_save_file(this, "Save Result", suggested,
                             "Text Files (*.txt);;Csv Files (*.csv)");
    };
    show_message = [this](const QString& message) { show_warning_box(this, kTitle, message); };
}

void RulesWindow::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_rules());
    layout->addWidget(build_result());
    layout->addStretch(1);
    layout->addWidget(build_buttons());
}

// Makes the edit and its error label but returns only the edit; the label waits in field_errors_
// for add_row() to place it. Neither has a parent until a layout takes it in.
QLineEdit* RulesWindow::add_field(RuleField field, int width, const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    auto* error = new QLabel;
    error->setObjectName(QString(name) + "_error");
    error->setStyleSheet("color: #b00020");
    // The field's enum value is its slot, and show_counts() walks all slots from 0, so each
    // RuleField needs a field made here.
    fields_[static_cast<std::size_t>(field)] = edit;
    field_errors_[static_cast<std::size_t>(field)] = error;
    connect(edit, &QLineEdit::textChanged, this, [this] { evaluate(); });
    return edit;
}

QWidget* RulesWindow::build_rules() {
    auto* rules = new QWidget(this);
    auto* grid = new QGridLayout(rules);
    grid->setContentsMargins(0, 0, 0, 0);
    // The counts column takes the spare width, so the boxes and fields stay together on the left.
    grid->setColumnStretch(2, 1);
    // Measured in the window's own font: seven digits and 12 pixels more.
    const int number_width = fontMetrics().horizontalAdvance("0000000") + 12;
    const int pattern_width = fontMetrics().horizontalAdvance("0") * 16;
    // Each row: the box with the rule's words, then its fields (each with its error), then
    // what it takes.
    struct Piece {
        std::optional<RuleField> field;  // a field, or else the text
        // For a field this is the edit's object name, for a text the words shown: {F::LengthFrom,
        // "rule_length_from"} makes a field, {{}, "to"} a label.
        const char* text = nullptr;
    };
    const auto add_row = [&](RuleKind kind, const char* box_text, const char* name,
                             const std::vector<Piece>& pieces) {
        // The row comes from the kind, so the rules stand in the order of RuleKind whatever the
        // order of the calls below.
        const int row = static_cast<int>(index(kind));
        auto* box = new QCheckBox(box_text, rules);
        box->setObjectName(QString("rule_%1").arg(name));
        boxes_[index(kind)] = box;
        connect(box, &QCheckBox::toggled, this, [this] { evaluate(); });
        auto* fields = new QWidget(rules);
        auto* line = new QHBoxLayout(fields);
        line->setContentsMargins(0, 0, 0, 0);
        for (const Piece& piece : pieces) {
            if (!piece.field) {
                line->addWidget(new QLabel(piece.text, fields));
                continue;
            }
            // The two pattern fields are wider than the number fields and get a Match Case box of
            // their own.
            const bool pattern =
                *piece.field == RuleField::KeepPattern || *piece.field == RuleField::DropPattern;
            line->addWidget(
                add_field(*piece.field, pattern ? pattern_width : number_width, piece.text));
            if (pattern) {
                // Stored by kind as keep_case_ or drop_case_; settings() reads both without a
                // check, so both pattern rules need their row.
                auto* match_case = new QCheckBox("Match Case", fields);
                match_case->setObjectName(QString("rule_%1_match_case").arg(name));
                (kind == RuleKind::Keep ? keep_case_ : drop_case_) = match_case;
                connect(match_case, &QCheckBox::toggled, this, [this] { evaluate(); });
                line->addWidget(match_case);
            }
            // The label exists only once add_field() has run for this piece, so it is added after
            // the edit.
            line->addWidget(field_errors_[static_cast<std::size_t>(*piece.field)]);
        }
        line->addStretch(1);
        auto* counts = new QLabel(rules);
        counts->setObjectName(QString("rule_%1_counts").arg(name));
        counts_[index(kind)] = counts;
        grid->addWidget(box, row, 0);
        grid->addWidget(fields, row, 1);
        grid->addWidget(counts, row, 2);
    };
    using F = RuleField;
    add_row(RuleKind::Length, "Length from", "length",
            {{F::LengthFrom, "rule_length_from"}, {{}, "to"}, {F::LengthTo, "rule_length_to"}});
    add_row(RuleKind::Count, "Count at least", "count", {{F::Count, "rule_count_field"}});
    add_row(RuleKind::Keep, "Only words matching", "keep", {{F::KeepPattern, "rule_keep_field"}});
    add_row(RuleKind::Drop, "No word matching", "drop", {{F::DropPattern, "rule_drop_field"}});
    add_row(RuleKind::NoPrefix, "No word a prefix of another", "no_prefix", {});
    add_row(RuleKind::NoSuffix, "No word a suffix of another", "no_suffix", {});
    add_row(RuleKind::TwoSlips, "At least two slips apart", "two_slips", {});
    add_row(RuleKind::UniquePrefix, "Unique within the first", "unique_prefix",
            {{F::PrefixLength, "rule_unique_prefix_field"}, {{}, "letters"}});
    add_row(RuleKind::Top, "At most", "top", {{F::TopWords, "rule_top_field"}, {{}, "words"}});
    // Values that a passphrase list often starts from; every rule starts off.
    const std::pair<RuleField, const char*> defaults[] = {{F::LengthFrom, "3"},
                                                          {F::LengthTo, "9"},
                                                          {F::Count, "2"},
                                                          {F::PrefixLength, "4"},
                                                          {F::TopWords, "7776"}};
    // setText() emits textChanged and so calls evaluate(), which returns at once because the
    // window is not visible yet.
    for (const auto& [f, text] : defaults) field(f)->setText(text);
    return rules;
}

QWidget* RulesWindow::build_result() {
    auto* result = new QWidget(this);
    auto* layout = new QVBoxLayout(result);
    layout->setContentsMargins(0, 8, 0, 0);
    remain_ = new QLabel(result);
    remain_->setObjectName("rules_remain");
    QFont bold = remain_->font();
    bold.setBold(true);
    remain_->setFont(bold);
    figures_ = new QLabel(result);
    figures_->setObjectName("rules_figures");
    status_ = new QLabel(result);
    status_->setObjectName("rules_status");
    layout->addWidget(remain_);
    layout->addWidget(figures_);
    layout->addWidget(status_);
    return result;
}

QWidget* RulesWindow::build_buttons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    select_button_ = add_button(layout, "Select Removed", "rules_select_button");
    remove_button_ = add_button(layout, "Remove", "rules_remove_button");
    layout->addStretch(1);
    save_button_ = add_button(layout, "Save Result", "rules_save_button");
    dice_ = new QCheckBox("with dice rolls for", row);
    dice_->setObjectName("rules_dice");
    sides_ = new QSpinBox(row);
    sides_->setObjectName("rules_dice_sides");
    // Later casts of the value to unsigned rely on the lower limit not being negative.
    sides_->setRange(static_cast<int>(kMinDiceSides), static_cast<int>(kMaxDiceSides));
    sides_->setValue(6);
    layout->addWidget(dice_);
    layout->addWidget(sides_);
    layout->addWidget(new QLabel("-sided dice", row));
    connect(select_button_, &QPushButton::clicked, this, [this] { select_removed(); });
    connect(remove_button_, &QPushButton::clicked, this, [this] { remove_taken(); });
    connect(save_button_, &QPushButton::clicked, this, [this] { save_result(); });
    return row;
}

// A copy of every control, taken before the work starts, so that the work never reads a widget.
// The fields go over as plain text; what is wrong with them comes back in the result's
// field_errors.
RuleSettings RulesWindow::settings() const {
    RuleSettings s;
    // Slot k of boxes_ and of the settings must mean the same rule, as both are indexed by kind.
    for (std::size_t k = 0; k < kRuleKinds; ++k) s.on[k] = boxes_[k]->isChecked();
    const auto text = [this](RuleField f) { return field(f)->text().toStdString(); };
    s.length_from = text(RuleField::LengthFrom);
    s.length_to = text(RuleField::LengthTo);
    s.min_count = text(RuleField::Count);
    s.keep_pattern = text(RuleField::KeepPattern);
    s.keep_match_case = keep_case_->isChecked();
    s.drop_pattern = text(RuleField::DropPattern);
    s.drop_match_case = drop_case_->isChecked();
    s.prefix_length = text(RuleField::PrefixLength);
    s.top_words = text(RuleField::TopWords);
    return s;
}

// The frame around the three commands: an exception ends the command and not the program, since a
// Qt slot must not let one out. It goes to standard error and to the user; "disk full" thrown in
// Remove is shown as "Remove failed: disk full".
void RulesWindow::run_guarded(const char* name, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        std::cerr << kTitle << ": " << name << ": " << error.what() << '\n';
        show_message(QString("%1 failed: %2").arg(name, QString::fromStdString(error.what())));
    }
}

void RulesWindow::table_refreshed() {
    evaluate();
}

// Each change evaluates all rules again from the start. The previous result stays in view
// meanwhile, with the buttons disabled.
void RulesWindow::evaluate() {
    // Built while the window is hidden, or closed: nothing is computed.
    if (boxes_.back() == nullptr || !isVisible()) return;
    std::shared_ptr<const WordTable> table = host().shown_table();
    if (!table) {
        // Cancelled first, so that work on an earlier table does not fill the window again after
        // it is cleared.
        work_->cancel();
        show_result(nullptr, nullptr);
        return;
    }
    const RuleSettings settings = this->settings();
    const std::size_t rows = table->row_count();
    // The work is sized by cost, not only by rows: 10000 rows count as 10000 items, or as 60000
    // with the slip rule on.
    const std::size_t items =
        settings.is_on(RuleKind::TwoSlips) ? rows * (1 + kSlipWorkPerRow) : rows;
    // Takes the same item count that run() gets, so that several threads are asked for only when
    // the work is large enough for the worker.
    const bool on_worker = items >= ToolWork::inline_limit();
    // The work holds the table, which stays as it is while held.
    work_->run(
        items,
        [this, table, settings, on_worker](const std::atomic<bool>& stale) -> ToolWork::Finish {
            try {
                // One thread when the work runs inline. The stale flag goes along so that the
                // evaluation can stop midway once its input is out of date.
                const RulesRun run{.threads = on_worker ? rules_threads(table->row_count()) : 1u,
                                   .stale = &stale};
                auto result =
                    std::make_shared<const RulesResult>(evaluate_rules(*table, settings, run));
                // An empty Finish leaves the window as it is: an outdated result would show old
                // settings, and a stopped one is incomplete.
                if (stale || result->stopped) return {};
                return [this, table, result] { show_result(table, result); };
            } catch (const std::exception& error) {
                // Only the text of the failure is carried over, and the returned Finish shows it,
                // because this handler may run on the worker.
                const QString message = QString::fromStdString(error.what());
                return
                    [this, message] { show_failure("The rules could not be applied: " + message); };
            }
        });
}

// Two nulls clear the window. The pair is replaced together because the result names its words by
// their row in this table; a new table beside an old result would select or remove the wrong
// words.
void RulesWindow::show_result(std::shared_ptr<const WordTable> table,
                              std::shared_ptr<const RulesResult> result) {
    table_ = std::move(table);
    result_ = std::move(result);
    status_->clear();
    show_counts();
    update_buttons();
}

void RulesWindow::show_failure(const QString& message) {
    show_result(nullptr, nullptr);
    // Set after show_result(), which clears the status.
    status_->setText(message);
}

void RulesWindow::show_counts() {
    for (std::size_t f = 0; f < kRuleFields; ++f) {
        const QString error =
            result_ ? QString::fromStdString(result_->field_errors.messages[f]) : QString();
        // Written for each field, also when empty, so that the error of an earlier evaluation goes
        // away.
        field_errors_[f]->setText(error);
        fields_[f]->setToolTip(error);
    }
    for (std::size_t k = 0; k < kRuleKinds; ++k)
        counts_[k]->setText(result_ ? taken_text(result_->rules[k]) : QString());
    if (result_) {
        // A pattern that ran too long has no field error: its message goes beside its field.
        for (const RuleKind kind : {RuleKind::Keep, RuleKind::Drop}) {
            const RuleField f =
                kind == RuleKind::Keep ? RuleField::KeepPattern : RuleField::DropPattern;
            const RuleOutcome& rule = result_->of(kind);
            // Runs after the loop over the fields, which would blank the message again, and only
            // where the field has no error of its own to be overwritten.
            if (rule.on && result_->field_errors.of(f).empty() && !rule.error.empty())
                field_error(f)->setText(QString::fromStdString(rule.error));
        }
    }
    remain_->setText(result_ ? remain_text(*result_) : QString());
    figures_->setText(result_ ? figures_text(*result_) : QString());
}

// Saving needs only a finished result, while selecting and removing also need a taken word. All
// are disabled during work, because the result still held belongs to earlier settings or an
// earlier table.
void RulesWindow::update_buttons() {
    const bool ready = result_ && !work_->busy();
    const bool takes = ready && result_->taken_words() > 0;
    select_button_->setEnabled(takes);
    remove_button_->setEnabled(takes);
    save_button_->setEnabled(ready);
}

void RulesWindow::select_removed() {
    run_guarded("Select Removed", [this] {
        // The button is disabled in these states, but the method does not depend on being called
        // through it.
        if (!result_ || work_->busy()) return;
        host().select_words(taken_rows_words(*table_, *result_));
    });
}

void RulesWindow::remove_taken() {
    run_guarded("Remove", [this] {
        if (!result_ || work_->busy() || result_->taken_words() == 0) return;
        // Held here: the refresh after the edit replaces what the window shows.
        const std::shared_ptr<const WordTable> table = table_;
        const std::shared_ptr<const RulesResult> result = result_;
        const QString question =
            QString("Remove the %1 words that the rules take from the list, %2 occurrences in all?")
                .arg(number(result->taken_words()), number(taken_occurrences(*result)));
        if (!ask_yes_no(question)) return;
        // The table goes along with the result, whose taken rows are numbers in it. The function
        // borrows the locals, so it has to run before apply_tool_edit() returns.
        host().apply_tool_edit(
            "Remove", [&](WordList& list) { return remove_taken_words(list, *table, *result); });
    });
}

// Returns the reason why the result cannot be saved, or nullopt when it can. It reads result_
// without a check, so the caller makes sure there is one. Without the dice box ticked, only an
// empty result is refused.
std::optional<QString> RulesWindow::refused_result() const {
    if (result_->remaining_words == 0) return QString("No word remains to be saved.");
    if (!dice_->isChecked()) return std::nullopt;
    const std::optional<std::string> refusal =
        dice_refusal(result_->remaining_words, static_cast<unsigned>(sides_->value()));
    if (refusal) return QString::fromStdString(*refusal);
    return std::nullopt;
}

// The steps run from cheap to costly: refusal, path, comparison with the open list, collecting the
// words, writing. A return before the last step leaves every file as it was.
void RulesWindow::save_result() {
    run_guarded("Save Result", [this] {
        if (!result_ || work_->busy()) return;
        // Asked before the path, so that nobody picks a file for a result that will not be
        // written.
        if (const std::optional<QString> refused = refused_result()) {
            show_message(*refused);
            return;
        }
        const QString chosen = ask_save_path("Rules Result.txt");
        // An empty path means that the dialog was cancelled.
        if (chosen.isEmpty()) return;
        const std::string path = QFile::encodeName(chosen).toStdString();
        // Without a path for the open list there is nothing to protect, and the comparison is
        // skipped.
        if (const std::optional<std::string> open = host().list_path();
            open && same_file(path, *open)) {
            show_message("The result cannot be saved over the open list:\n" + shown_path(path));
            return;
        }
        // Starts after the path has been chosen and lasts through both collecting and writing the
        // words.
        BusyCursor busy;
        const WordList words =
            remaining_words(*table_, *result_, rules_threads(table_->row_count()), false);
        // nullopt saves the words without dice rolls.
        const std::optional<unsigned> dice =
            dice_->isChecked() ? std::optional<unsigned>(sides_->value()) : std::nullopt;
        // Declared outside the function below, which hands the outcome back through it.
        SaveOutcome outcome = SaveOutcome::Saved;
        // A refusal and a write error get messages of their own; any other standard exception goes
        // on to run_guarded().
        try {
            host().run_tool_work(WorkLabel::saving(path), [&](const WorkHooks& hooks) {
                outcome = save_rules_result(path, words, dice, hooks);
            });
        } catch (const ResultRefused& refused) {
            show_message(QString::fromStdString(refused.what()));
            return;
        } catch (const WriteError& error) {
            show_message("Couldn't save the result to file: " + chosen + "\n" +
                         QString::fromStdString(error.what()));
            return;
        }
        // A denied permission comes back as a value and not as an exception, so it would pass for
        // a success without this test.
        if (outcome == SaveOutcome::PermissionDenied) {
            show_message("Couldn't save the result to file: " + chosen +
                         "\nThe system refused the write.");
            return;
        }
        // Stays until the next evaluation starts or the window is hidden.
        status_->setText(QString("%1 words saved to %2")
                             .arg(number(words.size()), QFileInfo(chosen).fileName()));
    });
}

void RulesWindow::hideEvent(QHideEvent* event) {
    InspectTool::hideEvent(event);
    if (event->spontaneous()) return;  // minimised with the main window, not closed
    // A closed window computes nothing and holds no table.
    work_->cancel();
    // The boxes and fields keep their values, so showing the window again evaluates the same rules
    // on the table shown then.
    show_result(nullptr, nullptr);
}

}  // namespace tessary
