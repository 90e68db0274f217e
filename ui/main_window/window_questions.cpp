// The main window's questions as real dialogs: the message boxes, the open-file dialog and the
// word prompt. Tests put their own answers in their place.
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/main_window/popup_window.h"
#include "ui/main_window/tessary_analyzer.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/save_dialogs.h"
#include "ui/shared/yes_no_box.h"

namespace tessary {

namespace {

// Installs the callbacks through which the window puts questions to the user, each showing a
// dialog over win and handing back a plain value. They capture this, so they must not be called
// after the analyzer is gone.
const QString list_file_filters = "Csv Files (*.csv);;Text Files (*.txt)";

}  // namespace

void TessaryAnalyzer::install_default_questions() {
    ask_cleanup = [this](const std::string& message) {
        return ask_yes_no_box(win, QString(), QString::fromStdString(message));
    };
    ask_unsaved = [this](const QString& message) {
        // Commands may ask while a wait cursor is set; this override lasts until the lambda
        // returns, then the earlier cursor comes back.
        NormalCursor cursor;
        QMessageBox box(QMessageBox::Question, "Unsaved Changes", message,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, win);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the box counts as Cancel, which the default branch returns.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return UnsavedAnswer::Yes;
            case QMessageBox::No:
                return UnsavedAnswer::No;
            default:
                return UnsavedAnswer::Cancel;
        }
    };
    ask_open_path = [this] {
        NormalCursor cursor;
        // A cancelled dialog gives a null string.
        return QFileDialog::getOpenFileName(win, "Select a File", QString(), list_file_filters);
    };
    ask_save_path = [this] {
        // The path is held as file-name bytes, so decodeName, not fromStdString, turns it into
        // text; with no path the dialog gets an empty one.
        const QString open =
            tessary_path ? QFile::decodeName(QByteArray::fromStdString(*tessary_path)) : QString();
        return ask_save_file(win, "Save As", open, list_file_filters);
    };
    ask_word = [this](const QString& title, const QString& initial_text) {
        NormalCursor cursor;
        PopupWindow popup(win, title, initial_text);
        popup.wait();
        // text starts out as initial_text, so without this check a dismissed prompt would return
        // the initial word as if it had been entered.
        return popup.confirmed ? popup.text : QString();
    };
    show_permission_error = [this](const QString& path) {
        NormalCursor cursor;
        QMessageBox::critical(
            win, "Permission Error",
            "Couldn't save changes to file: " + path + "\nPlease close the csv file.");
    };
}

}  // namespace tessary
