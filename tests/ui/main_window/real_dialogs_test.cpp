// The real dialogs behind the window's questions: the clean-up and unsaved-changes message
// boxes, the permission error box, the open-file dialog and the word prompt, driven as a
// person would drive them.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "ui/main_window/popup_window.h"
#include "ui/shared/window_geometry.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Presses `button` ("Yes", "No", "Cancel", "Ok") or Escape ("escape") in the next message
// box, after recording what it shows.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // These defaults are what a record holds when no message box was met. The tests expect a real
    // icon and real buttons, so a handler that never ran shows up as a failed comparison.
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// Call this before the step that opens the box: that step does not return until the box is
// answered, so the handler must already be waiting. `seen` is kept as a pointer and filled in
// later, so it has to outlive that step, while `action` is copied.
void answer_box(const QString& action, BoxSeen* seen, QObject* owner) {
    when_shown(
        active_modal,
        [action, seen](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Some other modal widget is closed, because leaving it open would keep the blocked
            // caller from returning. The `void()` drops the bool from close(), so that the
            // lambda's returns all have the same type.
            if (!box) return widget->close(), void();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            seen->default_button = box->standardButton(box->defaultButton());
            // QMessageBox turns Escape into a press of its escape button: Cancel where there is
            // one, otherwise the single button with the No role. That is why "escape" means No for
            // a Yes/No box and Cancel for a Yes/No/Cancel box.
            if (action == "escape") return QTest::keyClick(box, Qt::Key_Escape);
            const QHash<QString, QMessageBox::StandardButton> buttons{
                {"Yes", QMessageBox::Yes},
                {"No", QMessageBox::No},
                {"Cancel", QMessageBox::Cancel},
                {"Ok", QMessageBox::Ok}};
            // `action` must name a button the box really has. For an unlisted word value() gives
            // the zero value, and button() then returns null.
            box->button(buttons.value(action))->click();
        },
        owner);
}

// Types `path` into the file dialog's name field and accepts it; false (the dialog rejected)
// when the dialog has no such field. Typed, as a person would: selectFile() leaves that field
// alone once it has the focus, which depends on when the window manager activates the dialog.
bool choose_file(QFileDialog* dialog, const QString& path) {
    // This is the object name inside Qt's own widget dialog. A native dialog has no such child, so
    // the lookup relies on initTestCase() having turned native dialogs off.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) {
        dialog->reject();
        return false;
    }
    name->setText(path);
    // accept() is public in QDialog and virtual, so the cast only gets past the access check:
    // QFileDialog's own version still runs and reads the typed name.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    return true;
}

}  // namespace

// Qt Test runs each slot once for every row its `_data` partner adds, or just once when there is
// no partner.
class RealDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupQuestion_data();
    void cleanupQuestion();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void permissionErrorBox();
    void openFileDialog_data();
    void openFileDialog();
    void saveAsDialog();
    void wordPrompt_data();
    void wordPrompt();

private:
    // Shared by all tests and rows and deleted with the object. A file one row has changed is
    // still there for the next, so tests write their input afresh.
    QTemporaryDir dir_;
};

void RealDialogsTest::initTestCase() {
    // This has to be set before the first file dialog is made, since the tests reach into the
    // dialog's child widgets.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void RealDialogsTest::cleanupQuestion_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("file_after");
    const QByteArray dirty = "a,,b\n";
    // Saving writes one entry to a line with CRLF endings and without the blank one, so "a,,b\n"
    // becomes "a\r\nb\r\n". The other two rows expect the original bytes.
    QTest::newRow("yes") << "Yes" << QByteArray("a\r\nb\r\n");
    QTest::newRow("no") << "No" << dirty;
    QTest::newRow("closed counts as no") << "escape" << dirty;
}

void RealDialogsTest::cleanupQuestion() {
    QFETCH(QString, action);
    QFETCH(QByteArray, file_after);
    const QString path = write_file(dir_, "dirty.csv", "a,,b\n");
    QWidget win;
    auto* app = new TessaryAnalyzer(&win);
    // With the path supplied here no file dialog opens, and the first modal widget to appear is
    // the clean-up question.
    app->ask_open_path = [path] { return path; };
    QObject scope;
    BoxSeen seen;
    answer_box(action, &seen, &scope);
    app->browse_tessary_files();
    QCOMPARE(seen.title, QString());
    // The gap between the two commas is the one blank entry. The line feed that ends the file is
    // not counted as removed, hence the 0.
    QCOMPARE(seen.text,
             "1 blank entries removed.\n0 tabs and line feeds removed.\n"
             "Would you like to save these changes?");
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.default_button, QMessageBox::Yes);
    QCOMPARE(read_file(path), file_after);
}

void RealDialogsTest::unsavedChangesQuestion_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::newRow("yes") << "Yes" << UnsavedAnswer::Yes;
    QTest::newRow("no") << "No" << UnsavedAnswer::No;
    QTest::newRow("cancel") << "Cancel" << UnsavedAnswer::Cancel;
    QTest::newRow("closed counts as cancel") << "escape" << UnsavedAnswer::Cancel;
}

void RealDialogsTest::unsavedChangesQuestion() {
    QFETCH(QString, action);
    QFETCH(UnsavedAnswer, answer);
    QWidget win;
    auto* app = new TessaryAnalyzer(&win);
    QObject scope;
    BoxSeen seen;
    answer_box(action, &seen, &scope);
    // The call returns only after the handler has pressed a button, so `seen` is complete for the
    // checks that follow.
    QCOMPARE(app->ask_unsaved("Save first?"), answer);
    QCOMPARE(seen.title, "Unsaved Changes");
    QCOMPARE(seen.text, "Save first?");
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(seen.default_button, QMessageBox::Yes);
}

void RealDialogsTest::permissionErrorBox() {
    QWidget win;
    auto* app = new TessaryAnalyzer(&win);
    QObject scope;
    BoxSeen seen;
    answer_box("Ok", &seen, &scope);
    app->show_permission_error("/data/words.csv");
    QCOMPARE(seen.title, "Permission Error");
    QCOMPARE(seen.text,
             "Couldn't save changes to file: /data/words.csv\nPlease close the csv file.");
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::Ok);
}

void RealDialogsTest::openFileDialog_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void RealDialogsTest::openFileDialog() {
    QFETCH(bool, choose);
    const QString path = write_file(dir_, "chosen.txt", "x\n");
    QWidget win;
    auto* app = new TessaryAnalyzer(&win);
    QObject scope;
    QString title;
    QStringList filters;
    // Capturing locals by reference works because ask_open_path() below blocks until the dialog
    // has closed, while they are all still alive.
    when_shown(
        active_modal,
        [&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog) return widget->close(), void();
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            if (!choose) return dialog->reject();
            dialog->selectNameFilter("Text Files (*.txt)");
            dialog->setDirectory(dir_.path());
            // QFAIL returns from this lambda only. The failure is recorded, and the test function
            // carries on once the dialog is gone.
            if (!choose_file(dialog, path)) QFAIL("the dialog has no file name field");
        },
        &scope);
    // Here ask_open_path is left as the window set it up, so the real dialog runs. Cancelling it
    // gives an empty string.
    const QString chosen = app->ask_open_path();
    QCOMPARE(title, "Select a File");
    QCOMPARE(filters, QStringList({"Csv Files (*.csv)", "Text Files (*.txt)"}));
    QCOMPARE(chosen, choose ? path : QString());
}

void RealDialogsTest::saveAsDialog() {
    const QString open = write_file(dir_, "open.csv", "x\n");
    // Nothing in these tests creates this file, so accepting the name raises no overwrite question
    // that would need an answer of its own.
    const QString target = dir_.filePath("saved_as.csv");
    QWidget win;
    auto* app = new TessaryAnalyzer(&win);
    // A list is opened first so that the save dialog has a current file to start from.
    app->ask_open_path = [open] { return open; };
    app->browse_tessary_files();
    QObject scope;
    QString title;
    QStringList filters;
    QStringList offered;
    bool saves = false, confirms_overwrite = false;
    when_shown(
        active_modal,
        [&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog) return widget->close(), void();
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // Read before choose_file() types over the offered name.
            offered = dialog->selectedFiles();
            saves = dialog->acceptMode() == QFileDialog::AcceptSave;
            // The option is a negative one: the dialog asks before overwriting when it is not set.
            confirms_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (!choose_file(dialog, target)) QFAIL("the dialog has no file name field");
        },
        &scope);
    const QString chosen = app->ask_save_path();
    QCOMPARE(title, "Save As");
    QCOMPARE(filters, QStringList({"Csv Files (*.csv)", "Text Files (*.txt)"}));
    QCOMPARE(offered, QStringList({open}));  // it starts at the open file
    QVERIFY(saves);
    QVERIFY(confirms_overwrite);
    QCOMPARE(chosen, target);
}

void RealDialogsTest::wordPrompt_data() {
    QTest::addColumn<QString>("typed");    // replaces the entry's text
    QTest::addColumn<QString>("confirm");  // "return", "ok" or "close"
    QTest::addColumn<QString>("stored");
    QTest::newRow("return confirms, spaces kept") << " fig "
                                                  << "return"
                                                  << " fig ";
    QTest::newRow("ok confirms") << "fig"
                                 << "ok"
                                 << "fig";
    QTest::newRow("empty keeps the word") << ""
                                          << "ok"
                                          << "kiwi";
    QTest::newRow("closed keeps the word") << "fig"
                                           << "close"
                                           << "kiwi";
}

void RealDialogsTest::wordPrompt() {
    QFETCH(QString, typed);
    QFETCH(QString, confirm);
    QFETCH(QString, stored);
    QWidget win;
    auto* app = new TessaryAnalyzer(&win);
    // The file is written when the window asks for a path, so each row starts again from the
    // single word "kiwi".
    app->ask_open_path = [this] { return write_file(dir_, "prompt.csv", "kiwi\n"); };
    win.show();
    app->browse_tessary_files();
    const Controls ui(win);
    ui.tree->selectRow(0);

    QObject scope;
    QString title, initial;
    QSize size;
    QPoint position;
    bool modal = false, entry_has_focus = false;
    when_shown(
        active_modal,
        [&](QWidget* prompt) {
            auto* entry = prompt->findChild<QLineEdit*>();
            auto* ok = prompt->findChild<QPushButton*>();
            // The prompt is recognised by its line edit and its "Ok" button. Anything else is
            // closed so that the click on Edit can return.
            if (!entry || !ok || ok->text() != "Ok") return prompt->close(), void();
            title = prompt->windowTitle();
            initial = entry->text();
            size = prompt->size();
            position = prompt->pos();
            modal = prompt->windowModality() == Qt::ApplicationModal;
            // focusWidget() tells which child holds the focus within the prompt, even when the
            // window manager has not made the prompt active.
            entry_has_focus = prompt->focusWidget() == entry;
            // The entry opens holding the current word, so without this the typed keys would be
            // added to "kiwi" instead of replacing it.
            entry->clear();
            QTest::keyClicks(entry, typed);
            if (confirm == "return") QTest::keyClick(entry, Qt::Key_Return);
            if (confirm == "ok") ok->click();
            if (confirm == "close") prompt->close();
        },
        &scope);
    ui.edit_button->click();

    QCOMPARE(title, "Edit a current word");
    QCOMPARE(initial, "kiwi");
    QCOMPARE(size, QSize(280, 40));
    // The expected place is worked out from the size of the screen in use, so the check does not
    // depend on one resolution.
    QCOMPARE(position, centered_origin(win.screen()->geometry().size(), QSize(280, 40)));
    QVERIFY(modal);
    QVERIFY(entry_has_focus);
    const WindowState state(*app);
    QCOMPARE(state.tessary->to_vector(), std::vector<std::string>{stored.toStdString()});
    // This is expected in every row, including the two where the word stays "kiwi".
    QVERIFY(state.unsaved_changes);
}

QTEST_MAIN(RealDialogsTest)
#include "real_dialogs_test.moc"
