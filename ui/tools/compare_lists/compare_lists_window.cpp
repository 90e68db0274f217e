// CompareListsWindow: the reference's read, the comparison on a worker when large, the three
// parts' lists and the actions and saves built on them.
#include "ui/tools/compare_lists/compare_lists_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/support/memory_budget.h"
#include "engine/table/word_table_cache.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/command_guard.h"
#include "ui/shared/file_drop.h"
#include "ui/shared/long_work.h"
#include "ui/shared/same_file.h"
#include "ui/shared/save_dialogs.h"
#include "ui/shared/yes_no_box.h"
#include "ui/tools/compare_lists/compare_part_model.h"
#include "ui/tools/reference_shelf.h"
#include "ui/tools/tool_host.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"

namespace tessary {
namespace {

// Reads a reference list from a file, compares it with the stored list and shows three parts, from
// which the user can edit the stored list or save a part. A reference arrives by dialog, drop or
// Reload in load_reference, which hands it to the other tools through share_reference and then
// starts compare. The comparison runs through ToolWork, at once or on a worker thread, and its
// result comes back to show_comparison, which refills the models, the counts and the buttons. Main
// table refreshes enter at table_refreshed and start a comparison when the stored list's
// generation has changed. The commands run inside run_guarded, so a failure ends in a message.
constexpr const char* kTitle = "Compare Lists";
// Indexed by Part, so the order must follow that enum. Save Part also builds its suggested file
// name from these, such as "In Both.csv".
constexpr const char* kPartTitles[] = {"Only in This List", "In Both", "Only in the Reference"};

// Undoes the QFile::encodeName of load_reference and save_part: paths are kept as encoded bytes
// for the engine and turned back into text for messages and for Reload.
QString shown_path(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The two arg calls fill the markers in turn: 3 words and 7 occurrences give "3 words, 7
// occurrences". The wording stays plural for 1.
QString count_text(std::size_t words, std::uint64_t occurrences) {
    return QString("%1 words, %2 occurrences").arg(words).arg(occurrences);
}

QString read_failure_message(const ReadError& error, const std::string& path) {
    switch (error.failure()) {
        case ReadFailure::NotFound:
            return "The file could not be found:\n" + shown_path(path);
        case ReadFailure::Undecodable:
            return "The file could not be decoded as text in the system's encoding:\n" +
                   shown_path(path);
        // Has no wording of its own and falls out of the switch to the general message, the one
        // that includes the error's own text.
        case ReadFailure::Other:
            break;
    }
    return "The file could not be read:\n" + shown_path(path) + "\n" +
           QString::fromStdString(error.what());
}

}  // namespace

InspectTool* make_compare_lists_window(ToolHost& host) {
    return new CompareListsWindow(host);
}

// The order matters: build makes the labels and buttons that the busy_changed handler and
// update_buttons use without a null check, so it comes before both.
CompareListsWindow::CompareListsWindow(ToolHost& host)
    : InspectTool(host, kTitle), work_(new ToolWork(this)) {
    setObjectName("compare_lists_window");
    install_default_questions();
    build();
    // When background work ends, ToolWork emits busy_changed(false) before it runs the result's
    // closure. The status is therefore cleared first, and a failure text set by that closure stays
    // visible.
    connect(work_, &ToolWork::busy_changed, this, [this](bool busy) {
        status_->setText(busy ? "Updating…" : QString());
        update_buttons();
    });
    new FileDrop(this, [this](const QString& path) { load_reference(path); });
    update_buttons();
    resize(840, 560);
}

void CompareListsWindow::install_default_questions() {
    ask_reference_path = [this] { return host().ask_open_file(); };
    ask_yes_no = [this](const QString& message) { return ask_yes_no_box(this, kTitle, message); };
    ask_save_path = [this](const QString& suggested) {
        return ask_save_file(this, "Save Part", suggested, "Csv Files (*.csv);;Text Files (*.txt)");
    };
    show_message = [this](const QString& message) { show_warning_box(this, kTitle, message); };
}

void CompareListsWindow::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(build_reference_row());
    status_ = new QLabel("Choose a list to compare with.", this);
    status_->setObjectName("compare_status");
    layout->addWidget(status_);
    layout->addWidget(build_parts(), 1);
    layout->addWidget(build_buttons());
}

QWidget* CompareListsWindow::build_reference_row() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    choose_button_ = new QPushButton("Choose List", row);
    choose_button_->setObjectName("choose_list_button");
    path_edit_ = new QLineEdit(row);
    path_edit_->setObjectName("reference_path");
    path_edit_->setReadOnly(true);
    path_edit_->setPlaceholderText("No list chosen");
    match_case_ = new QCheckBox("Match Case", row);
    match_case_->setObjectName("compare_match_case");
    reload_button_ = new QPushButton("Reload", row);
    reload_button_->setObjectName("reload_reference_button");
    layout->addWidget(choose_button_);
    layout->addWidget(path_edit_, 1);
    layout->addWidget(match_case_);
    layout->addWidget(reload_button_);
    connect(choose_button_, &QPushButton::clicked, this, [this] { choose_reference(); });
    connect(reload_button_, &QPushButton::clicked, this, [this] { reload_reference(); });
    connect(match_case_, &QCheckBox::toggled, this, [this] {
        // The shelf holds words prepared for one case setting, so a toggle has to share the
        // reference again as well as compare again. With no reference loaded, share_reference
        // returns at once and compare shows nothing.
        run_guarded("Match Case", [this] {
            share_reference();
            compare();
        });
    });
    return row;
}

QWidget* CompareListsWindow::build_parts() {
    auto* parts = new QWidget(this);
    auto* layout = new QGridLayout(parts);
    layout->setContentsMargins(0, 0, 0, 0);
    part_buttons_ = new QButtonGroup(this);
    for (int part = 0; part < PartCount; ++part) {
        auto* title = new QRadioButton(kPartTitles[part], parts);
        // The button's id is the Part value, which lets select_part find the button by part and
        // save_part turn checkedId back into a part.
        part_buttons_->addButton(title, part);
        counts_[part] = new QLabel(parts);
        models_[part] = new ComparePartModel(this);
        // The model is passed in at creation because the lines below need it: the header has no
        // sections to size without one, and a later setModel would give the view a new selection
        // model and lose the selectionChanged connection.
        QTableView* view = views_[part] =
            list_view(models_[part], QAbstractItemView::ExtendedSelection);
        // Fixed column widths too: nothing is measured over a million rows.
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        layout->addWidget(title, 0, part);
        layout->addWidget(counts_[part], 1, part);
        layout->addWidget(view, 2, part);
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, part] { part_selection_changed(static_cast<Part>(part)); });
        // A press that leaves the selection as it was emits no selectionChanged, so this
        // connection is what checks the part's button in that case.
        connect(view, &QTableView::pressed, this,
                [this, part] { select_part(static_cast<Part>(part)); });
    }
    layout->setRowStretch(2, 1);
    part_buttons_->button(OnlyHere)->setChecked(true);
    return parts;
}

QWidget* CompareListsWindow::build_buttons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    remove_found_ = add_button(layout, "Remove Words Found", "remove_found_button");
    keep_found_ = add_button(layout, "Keep Only Words Found", "keep_found_button");
    add_missing_ = add_button(layout, "Add Missing Words", "add_missing_button");
    layout->addStretch(1);
    save_part_ = add_button(layout, "Save Part", "save_part_button");
    connect(remove_found_, &QPushButton::clicked, this,
            [this] { run_action(CompareAction::RemoveFound); });
    connect(keep_found_, &QPushButton::clicked, this,
            [this] { run_action(CompareAction::KeepFound); });
    connect(add_missing_, &QPushButton::clicked, this,
            [this] { run_action(CompareAction::AddMissing); });
    connect(save_part_, &QPushButton::clicked, this, [this] { save_part(); });
    return row;
}

QPushButton* CompareListsWindow::action_button(CompareAction action) const {
    switch (action) {
        case CompareAction::RemoveFound:
            return remove_found_;
        case CompareAction::KeepFound:
            return keep_found_;
        case CompareAction::AddMissing:
            return add_missing_;
    }
    // Reached only for a value that the switch doesn't name. Callers use the result without a null
    // check, so a real button is returned.
    return remove_found_;
}

// Takes one of the three real parts. PartCount has no button, and the lookup would give null.
void CompareListsWindow::select_part(Part part) {
    part_buttons_->button(part)->setChecked(true);
}

void CompareListsWindow::run_guarded(const char* name, const std::function<void()>& command) {
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    tessary::run_guarded(std::string(kTitle) + ": " + name, command,
                         [this, name](const QString& what) {
                             // Both texts go in through a single arg call, so a "%1" inside the
                             // exception's text is not taken for a marker.
                             show_message(QString("%1 failed: %2").arg(name, what));
                         });
}

void CompareListsWindow::table_refreshed() {
    // The parts depend on the stored list alone: a search, filter, sort or alteration of the
    // table leaves them as they are.
    const std::uint64_t generation = host().table_cache().stored_generation();
    // Empty before the first comparison, and so unequal to every generation. Since compare records
    // the generation before its work starts, further refreshes of the same list don't restart a
    // comparison that is still running.
    if (compared_generation_ == generation) return;
    compare();
}

void CompareListsWindow::choose_reference() {
    run_guarded("Choose List", [this] {
        const QString chosen = ask_reference_path();
        if (!chosen.isEmpty()) load_reference(chosen);
    });
}

void CompareListsWindow::reload_reference() {
    if (!reference_path_.empty()) load_reference(shown_path(reference_path_));
}

// Reads into a local first and replaces the members only after the read has succeeded, so each
// early return below leaves the old reference, its path and the shown comparison in place.
void CompareListsWindow::load_reference(const QString& chosen) {
    run_guarded("Read", [this, &chosen] {
        const std::string path = QFile::encodeName(chosen).toStdString();
        BusyCursor busy;
        std::shared_ptr<const CountedWords> read;
        try {
            host().run_tool_work(WorkLabel::reading(path), [&](const WorkHooks& hooks) {
                read = std::make_shared<const CountedWords>(read_reference(path, hooks));
            });
        } catch (const ReadError& error) {
            show_message(read_failure_message(error, path));
            return;
        } catch (const ReadCancelled&) {
            return;  // the previous reference stays
        } catch (const std::bad_alloc&) {
            show_message("The file could not be read:\n" + chosen + "\nnot enough memory");
            return;
        }
        // From here the new reference is in force. The path must be set before compare, whose
        // button update enables Reload by it, and the status is cleared first so that it can't
        // wipe a text that compare sets.
        reference_ = std::move(read);
        reference_path_ = path;
        path_edit_->setText(chosen);
        status_->clear();
        share_reference();
        compare();
    });
}

void CompareListsWindow::share_reference() {
    // Without a reference the shelf is left as it is, which lets the Match Case handler call this
    // unconditionally.
    if (!reference_) return;
    BusyCursor busy;
    ReferenceShelf::of(host()).set_reference(
        std::make_shared<const ReferenceWords>(reference_->words, match_case_->isChecked()));
}

// Starts a comparison of the current stored list, reference and Match Case setting. A newer call
// makes ToolWork mark the running job stale, so the latest inputs win. Until the result arrives
// the previous comparison stays on screen, with the action and save buttons disabled while the
// work is busy.
void CompareListsWindow::compare() {
    if (!reference_) {
        show_comparison(nullptr);
        return;
    }
    compared_generation_ = host().table_cache().stored_generation();
    std::shared_ptr<const CountedWords> here = host().table_cache().stored_counted();
    // With no stored words to be had, an empty list takes their place, so the worker can
    // dereference it.
    if (!here) here = std::make_shared<const CountedWords>();
    // Decides where the work runs, and has to be computed before `here` is moved into the closure.
    // With ToolWork's initial limit of 50,000, 30,000 entries here and 15,000 in the reference are
    // compared at once on the GUI thread, while 30,000 and 20,000 reach the limit and go to the
    // thread pool.
    const std::size_t items = here->words.size() + reference_->words.size();
    const bool match_case = match_case_->isChecked();
    // The work may run on another thread, so it uses its captured shared pointers and flag and
    // touches no widget or member. Whatever needs the window belongs in the returned closure,
    // which runs on the GUI thread.
    work_->run(items,
               [this, here = std::move(here), reference = reference_,
                match_case](const std::atomic<bool>& stale) mutable -> ToolWork::Finish {
                   // Caught here because ToolWork merely logs an exception from pooled work and
                   // then has no closure to run, which would leave the old comparison on screen.
                   // The text is copied since the exception is gone by the time the closure runs.
                   try {
                       auto result = std::make_shared<const ListComparison>(
                           compare_lists(*here, *reference, match_case, &stale));
                       here.reset();  // held no longer than the work: holding it makes edits copy
                       // Set when a newer run or a cancel has replaced this job. The empty closure
                       // drops the result.
                       if (stale) return {};
                       // The raw `this` holds because work_ is a child of this window: ToolWork's
                       // guard is null once the window is destroyed, and the closure is then not
                       // called.
                       return [this, result = std::move(result)] { show_comparison(result); };
                   } catch (const std::exception& error) {
                       const QString message = QString::fromStdString(error.what());
                       return [this, message] {
                           show_comparison(nullptr);
                           status_->setText("The comparison failed: " + message);
                       };
                   }
               });
}

void CompareListsWindow::show_comparison(std::shared_ptr<const ListComparison> comparison) {
    comparison_ = std::move(comparison);
    // The order must follow Part, as the loop below uses the same index for models and parts. The
    // pointers lead into comparison_, so each model also gets the shared pointer that keeps its
    // part alive.
    const ComparedPart* parts[] = {comparison_ ? &comparison_->only_here : nullptr,
                                   comparison_ ? &comparison_->both : nullptr,
                                   comparison_ ? &comparison_->only_there : nullptr};
    for (int part = 0; part < PartCount; ++part) models_[part]->set_part(comparison_, parts[part]);
    show_counts();
    update_buttons();
}

void CompareListsWindow::show_counts() {
    if (!comparison_) {
        for (QLabel* counts : counts_) counts->clear();
        return;
    }
    const ListComparison& c = *comparison_;
    counts_[OnlyHere]->setText(count_text(c.only_here.distinct(), c.only_here.occurrences));
    counts_[Both]->setText(count_text(c.both.distinct(), c.both.occurrences) + " here\n" +
                           count_text(c.both_there_distinct, c.both_there_occurrences) +
                           " in the reference");
    counts_[OnlyThere]->setText(count_text(c.only_there.distinct(), c.only_there.occurrences));
}

void CompareListsWindow::update_buttons() {
    // Also guards the loop below: `ready &&` stops the evaluation before *comparison_ is
    // dereferenced when there is none.
    const bool ready = comparison_ && !work_->busy();
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        action_button(action)->setEnabled(ready &&
                                          action_part(*comparison_, action).distinct() > 0);
    }
    // Unlike the three actions, saving doesn't depend on the part having words, so an empty part
    // can be saved.
    save_part_->setEnabled(ready);
    reload_button_->setEnabled(!reference_path_.empty());
}

// Checks the part's button, so that Save Part follows the list last used, and then selects the
// same words in the main table.
void CompareListsWindow::part_selection_changed(Part part) {
    select_part(part);
    if (part == OnlyThere) return;  // its words are not in the main table
    run_guarded("Select", [this, part] {
        const QModelIndexList rows = views_[part]->selectionModel()->selectedRows();
        std::vector<std::string> words;
        words.reserve(static_cast<std::size_t>(rows.size()));
        // Takes the full word from the model, since the cell's text may be shortened and would
        // then match no word of the table.
        for (const QModelIndex& row : rows) words.emplace_back(models_[part]->word(row.row()));
        host().select_words(words);
    });
}

void CompareListsWindow::run_action(CompareAction action) {
    const QString name = action_button(action)->text();
    run_guarded(name.toUtf8().constData(), [this, action, &name] {
        // Repeats the conditions of update_buttons, because this method is public and can be
        // called without the button.
        if (!comparison_ || work_->busy()) return;
        const ComparedPart& part = action_part(*comparison_, action);
        if (part.distinct() == 0) return;
        QString question;
        switch (action) {
            case CompareAction::RemoveFound:
                question = QString(
                    "Remove the %1 words found in the reference from the list, "
                    "%2 occurrences in all?");
                break;
            case CompareAction::KeepFound:
                question = QString(
                    "Keep only the words found in the reference, removing the "
                    "%1 words not found, %2 occurrences in all?");
                break;
            case CompareAction::AddMissing:
                question = QString(
                    "Add the %1 words of the reference that the list lacks, "
                    "%2 occurrences in all, one of each word?");
                break;
        }
        // Adding puts in one of each word, whatever its count in the reference. For a part of 3
        // words with counts 5, 1 and 1 the question names 3 occurrences when adding, but 7 when
        // removing.
        const std::uint64_t occurrences =
            action == CompareAction::AddMissing ? part.distinct() : part.occurrences;
        if (!ask_yes_no(question.arg(part.distinct()).arg(occurrences))) return;
        // Holds the comparison for the whole edit, even if show_comparison replaces comparison_
        // while the edit runs.
        const std::shared_ptr<const ListComparison> comparison = comparison_;
        const QByteArray command = name.toUtf8();
        // The main window reports a failed edit on standard error only; a refusal for memory,
        // which leaves the list as it was, is shown here too.
        std::optional<QString> refused;
        host().apply_tool_edit(command.constData(), [&](WordList& list) {
            try {
                return apply_compare_action(list, *comparison, action);
            } catch (const NotEnoughMemory& error) {
                refused = QString::fromStdString(error.what());
                // Rethrown so that apply_tool_edit still sees the edit fail; the message waits
                // until that call has returned.
                throw;
            }
        });
        if (refused) show_message(QString("%1 failed: %2").arg(name, *refused));
    });
}

std::optional<QString> CompareListsWindow::refused_save_path(const std::string& path) const {
    if (const std::optional<std::string> open = host().list_path(); open && same_file(path, *open))
        return "A part cannot be saved over the open list:\n" + shown_path(path);
    // Reload reads this file again, so a part written over it would become the reference.
    if (!reference_path_.empty() && same_file(path, reference_path_))
        return "A part cannot be saved over the reference:\n" + shown_path(path);
    return std::nullopt;
}

void CompareListsWindow::save_part() {
    run_guarded("Save Part", [this] {
        if (!comparison_ || work_->busy()) return;
        const int checked = part_buttons_->checkedId();
        // checkedId is -1 when no button is checked; the first part is used then.
        const auto part = static_cast<Part>(checked < 0 ? OnlyHere : checked);
        const QString chosen = ask_save_path(QString(kPartTitles[part]) + ".csv");
        if (chosen.isEmpty()) return;
        const std::string path = QFile::encodeName(chosen).toStdString();
        if (const std::optional<QString> refused = refused_save_path(path)) {
            show_message(*refused);
            return;
        }
        // `words` points inside the comparison, so this copy keeps it valid until the last use
        // below, even if comparison_ is replaced during the write.
        const std::shared_ptr<const ListComparison> comparison = comparison_;
        const ComparedPart* words = models_[part]->part();
        BusyCursor busy;
        SaveOutcome outcome = SaveOutcome::Saved;
        try {
            host().run_tool_work(WorkLabel::saving(path), [&](const WorkHooks& hooks) {
                // Passes the words without their counts, so the file doesn't get the Count column.
                outcome = write_tessary(path, words->words.words, hooks);
            });
        } catch (const WriteError& error) {
            show_message("Couldn't save the part to file: " + chosen + "\n" +
                         QString::fromStdString(error.what()));
            return;
        }
        if (outcome == SaveOutcome::PermissionDenied) {
            show_message("Couldn't save the part to file: " + chosen +
                         "\nThe system refused the write.");
            return;
        }
        // The number is filled in before the file name, so a "%1" in the name is not taken for a
        // marker.
        status_->setText(QString("%1 words saved to %2")
                             .arg(words->distinct())
                             .arg(QFileInfo(chosen).fileName()));
    });
}

}  // namespace tessary
