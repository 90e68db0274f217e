// Drag and drop on the main window: which drops are taken, the open that a dropped file runs,
// and drops refused on the window and on its text fields.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "ui/shared/file_drop.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Made-up drag events are sent straight to a widget, so no pointer or second program takes part. A
// Drag value picks the payload, drag_data builds it, and drag_and_drop plays enter, move and drop
// in that order. The tests then look at what dropped_file makes of the payload, whether the events
// were accepted, and what the window holds afterwards. A taken file is opened only after the drop
// has returned, so the event loop must run before the words can be judged.
enum class Drag { OneFile, TwoFiles, Folder, MissingFile, Text, WebAddress, FileAndText };

// The caller owns the result. Drag events keep only a pointer to it, so it must live until the
// last one is sent; a temporary passed within the drag_and_drop call does.
std::unique_ptr<QMimeData> drag_data(Drag drag, const QTemporaryDir& dir, const QString& file) {
    auto data = std::make_unique<QMimeData>();
    switch (drag) {
        case Drag::OneFile:
            data->setUrls({QUrl::fromLocalFile(file)});
            break;
        case Drag::TwoFiles:
            // The same good file twice, so that only the number of URLs can be the reason for a
            // refusal.
            data->setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
            break;
        case Drag::Folder:
            data->setUrls({QUrl::fromLocalFile(dir.path())});
            break;
        case Drag::MissingFile:
            // A local path inside the directory where no test creates a file.
            data->setUrls({QUrl::fromLocalFile(dir.filePath("gone.csv"))});
            break;
        case Drag::Text:
            data->setText(file);
            break;
        case Drag::WebAddress:
            // The path ends like a word file's, so it has to be refused for not being local.
            data->setUrls({QUrl("https://example.org/words.csv")});
            break;
        case Drag::FileAndText:  // as file managers offer it: the URL, and the path as text
            data->setUrls({QUrl::fromLocalFile(file)});
            data->setText(file);
            break;
    }
    return data;
}

// Sends the events of one drag that ends in a drop on `target`; true when all three were
// accepted. Each event starts with the opposite answer, so that only the filter's own answer
// can give the result.
bool drag_and_drop(QWidget* target, const QMimeData& data, bool* entered = nullptr) {
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The payload's own verdict sets the expected answer; droppedFile checks that verdict
    // separately.
    const bool expect_taken = dropped_file(data).has_value();
    for (QDropEvent* event :
         {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        event->setAccepted(!expect_taken);
        QApplication::sendEvent(target, event);
    }
    // Reported apart from the result, which is false when any one of the three events was refused
    // and so does not tell which.
    if (entered) *entered = enter.isAccepted();
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}

}  // namespace

class FileDropTest : public QObject {
    Q_OBJECT

private slots:
    void droppedFile_data();
    void droppedFile();
    void droppedFileOpensAsBrowseDoes();
    void unsavedQuestionComesFirst_data();
    void unsavedQuestionComesFirst();
    void refusedDrops_data();
    void refusedDrops();
};

void FileDropTest::droppedFile_data() {
    QTest::addColumn<Drag>("drag");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one local file") << Drag::OneFile << true;
    QTest::newRow("one local file, with its path as text") << Drag::FileAndText << true;
    QTest::newRow("two files") << Drag::TwoFiles << false;
    QTest::newRow("a folder") << Drag::Folder << false;
    QTest::newRow("a missing file") << Drag::MissingFile << false;
    QTest::newRow("text") << Drag::Text << false;
    QTest::newRow("a web address") << Drag::WebAddress << false;
}

void FileDropTest::droppedFile() {
    QFETCH(Drag, drag);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString file = write_file(dir, "words.csv", "fig\n");
    const std::optional<QString> path = dropped_file(*drag_data(drag, dir, file));
    QCOMPARE(path.has_value(), taken);
    // Read only when a path is expected, since an empty optional must not be dereferenced.
    if (taken) QCOMPARE(*path, file);
}

void FileDropTest::droppedFileOpensAsBrowseDoes() {
    QTemporaryDir dir;
    // Holds an empty entry and a tab inside a word. The clean-up drops the first and joins the
    // second, so "pear,,apple\tpie" ends as pear and applepie.
    const QString file = write_file(dir, "dropped.csv", "pear,,apple\tpie\n");
    Harness h;
    h.cleanup_answer = true;
    QVERIFY(drag_and_drop(h.win.get(), *drag_data(Drag::OneFile, dir, file)));
    QCOMPARE(h.words(), QStringList());  // the open waits until the drop is over
    // Runs the event loop until the words match or the time is up, which gives the postponed open
    // its chance.
    QTRY_COMPARE(h.words(), QStringList({"applepie", "pear"}));
    // The path came with the drop, so no file dialog was needed.
    QCOMPARE(h.open_dialogs, 0);
    QCOMPARE(h.cleanup_questions.size(), 1);
    QCOMPARE(read_file(file), "pear\r\napplepie\r\n");  // the clean-up written back
    QCOMPARE(h.ui.browse_path->text(), file);
    QCOMPARE(h.state().tessary_path, std::optional<std::string>(file.toStdString()));
    QVERIFY(h.ui.refresh_button->isEnabled());
    QCOMPARE(h.headings(), QStringList({"Word ▲", "Length", "Count"}));
}

void FileDropTest::unsavedQuestionComesFirst_data() {
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<QStringList>("words_after");
    QTest::newRow("Cancel keeps the open list")
        << UnsavedAnswer::Cancel << QStringList({"fig", "kiwi"});
    QTest::newRow("No opens the dropped file") << UnsavedAnswer::No << QStringList({"plum"});
}

void FileDropTest::unsavedQuestionComesFirst() {
    QFETCH(UnsavedAnswer, answer);
    QFETCH(QStringList, words_after);
    QTemporaryDir dir;
    Harness h;
    h.open(write_file(dir, "first.csv", "kiwi\n"));
    h.word_answer = "fig";
    h.app->insert_word();
    h.unsaved_answer = answer;
    // Dropped on the search box, a text field with drop handling of its own, to show that a file
    // landing there is still opened by the window.
    QVERIFY(drag_and_drop(h.ui.search_box,
                          *drag_data(Drag::OneFile, dir, write_file(dir, "second.csv", "plum\n"))));
    // The question, too, comes only once the event loop runs, hence the retry.
    QTRY_COMPARE(h.unsaved_questions.size(), 1);
    QVERIFY(h.unsaved_questions.first().contains("before opening a new file"));
    QCOMPARE(h.words(), words_after);
    QCOMPARE(h.open_dialogs, 1);  // only the first open's
}

void FileDropTest::refusedDrops_data() {
    QTest::addColumn<Drag>("drag");
    QTest::addColumn<bool>("on_search_box");
    const std::pair<const char*, Drag> refused[] = {{"two files", Drag::TwoFiles},
                                                    {"a folder", Drag::Folder},
                                                    {"text", Drag::Text},
                                                    {"a web address", Drag::WebAddress}};
    // Each payload gives two rows, one per target, so four payloads make eight cases.
    for (const auto& [name, drag] : refused) {
        QTest::addRow("%s on the window", name) << drag << false;
        QTest::addRow("%s on the search box", name) << drag << true;
    }
}

void FileDropTest::refusedDrops() {
    QFETCH(Drag, drag);
    QFETCH(bool, on_search_box);
    QTemporaryDir dir;
    const QString first = write_file(dir, "first.csv", "kiwi\n");
    Harness h;
    h.open(first);
    QWidget* target = on_search_box ? h.ui.search_box : h.win.get();
    // Starts as true so that the check below passes only if drag_and_drop really stored a refusal.
    bool entered = true;
    QVERIFY(!drag_and_drop(target, *drag_data(drag, dir, write_file(dir, "w.csv", "plum\n")),
                           &entered));
    QVERIFY(!entered);  // refused as soon as it comes in: the pointer shows it
    // Gives a postponed open the chance to run; without it, a drop taken by mistake would still be
    // pending and the checks below would pass.
    QCoreApplication::processEvents();
    QCOMPARE(h.words(), QStringList({"kiwi"}));
    QCOMPARE(h.ui.browse_path->text(), first);
    QCOMPARE(h.ui.search_box->text(), QString());  // no text dropped into the box
}

QTEST_MAIN(FileDropTest)
#include "file_drop_test.moc"
