// The main window's share of the recovery journal: each edit step journaled before the window
// shows it, the journal ended by a save or by discarding the edits, and the question that
// offers the edits a journal kept when the program last ended.
#include <QMessageBox>
#include <utility>

#include "engine/journal/recovery_journal.h"
#include "ui/main_window/tessary_analyzer.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/long_work.h"

namespace tessary {

void TessaryAnalyzer::install_recovery_question() {
    ask_recover = [this](const QString& message) {
        NormalCursor cursor;
        QMessageBox box(QMessageBox::Question, "Recover Unsaved Edits", message,
                        QMessageBox::Yes | QMessageBox::No, win);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
}

void TessaryAnalyzer::journal_history_step(bool undone) {
    if (undone) {
        recovery_journal_.record_undo(edit_history, *tessary);
    } else {
        recovery_journal_.record_redo(edit_history, *tessary);
    }
}

void TessaryAnalyzer::keep_journals_in(const std::filesystem::path& folder) {
    recovery_journal_ = RecoveryJournal(folder);
}

void TessaryAnalyzer::journal_saved(const std::string& path) {
    // Without a hash: hashing the file again would cost a read of it after every save.
    recovery_journal_.saved(path, version_without_hash(path).value_or(FileVersion{}), edit_history);
}

void TessaryAnalyzer::offer_recovery() {
    std::optional<FoundJournal> found = recovery_journal_.find_left_journal();
    if (!found) return;
    if (!ask_recover(QString::fromStdString(recovery_message(*found)))) {
        RecoveryJournal::decline(std::move(*found));
        return;
    }
    BusyCursor busy;
    bool unsaved = false;
    work_off_gui_thread(WorkLabel::updating(), [&](const WorkHooks&) {
        unsaved = recovery_journal_.recover(std::move(*found), *tessary, edit_history);
    });
    // Replayed in place behind the cache's back: a new list makes the refresh count it afresh.
    tessary = std::make_shared<WordList>(std::move(*tessary));
    unsaved_changes = unsaved;
    update_tessary_display();
}

}  // namespace tessary
