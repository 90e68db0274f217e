// Saving from the window when the system fails the write: a full disk, a file size limit, the
// file replaced by a directory; and saving through a symbolic link.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFileInfo>
#include <QtTest>
#include <optional>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

enum class SaveFault { FullDisk, FileSizeLimit, ReplacedByDirectory };

// Enough records (about 24 KiB) that a save cannot slip into the room a fault leaves.
QByteArray many_records() {
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i) bytes += "word" + QByteArray::number(100000 + i) + "\r\n";
    return bytes;
}

void write_at(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// A small tmpfs of 64 KiB mounted on `dir`, unmounted again on destruction.
class SmallDisk {
public:
    explicit SmallDisk(const QString& dir) : dir_(QFile::encodeName(dir)) {
        mounted_ = geteuid() == 0 &&
                   mount("tmpfs", dir_.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(dir_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray dir_;
    bool mounted_ = false;
};

// Puts one fault on the file at `path` and lifts it again (at the latest on destruction).
class Fault {
public:
    Fault(SaveFault kind, QString path) : kind_(kind), path_(std::move(path)) {}
    ~Fault() { lift(); }
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;

    void apply() {
        switch (kind_) {
            case SaveFault::FullDisk:  // fill what the list leaves of the 64 KiB
                write_at(filler(), QByteArray(qsizetype{32} * 1024, 'f'));
                break;
            case SaveFault::FileSizeLimit: {
                old_sigxfsz_ = signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                old_limit_ = limit;
                limit.rlim_cur = rlim_t{16} * 1024;
                setrlimit(RLIMIT_FSIZE, &limit);
                break;
            }
            case SaveFault::ReplacedByDirectory:
                QFile::remove(path_);
                QDir().mkdir(path_);
                break;
        }
        applied_ = true;
    }

    void lift() {
        if (!applied_) return;
        applied_ = false;
        switch (kind_) {
            case SaveFault::FullDisk:
                QFile::remove(filler());
                break;
            case SaveFault::FileSizeLimit:
                setrlimit(RLIMIT_FSIZE, &*old_limit_);
                signal(SIGXFSZ, old_sigxfsz_);
                break;
            case SaveFault::ReplacedByDirectory:
                QDir().rmdir(path_);
                break;
        }
    }

private:
    QString filler() const { return QFileInfo(path_).dir().filePath("filler"); }

    SaveFault kind_;
    QString path_;
    bool applied_ = false;
    std::optional<rlimit> old_limit_;
    sighandler_t old_sigxfsz_ = SIG_DFL;
};

}  // namespace

class SaveFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void failedSaveLosesNothing_data();
    void failedSaveLosesNothing();
    void saveThroughSymbolicLinkKeepsTheLink();

private:
    QTemporaryDir dir_;
};

void SaveFaultsTest::failedSaveLosesNothing_data() {
    QTest::addColumn<SaveFault>("fault");
    QTest::addColumn<bool>("file_kept");  // false: the path is no longer a file
    QTest::newRow("disk full") << SaveFault::FullDisk << true;
    QTest::newRow("file size limit") << SaveFault::FileSizeLimit << true;
    QTest::newRow("file replaced by a directory") << SaveFault::ReplacedByDirectory << false;
}

// A save the system fails outright (not a refusal) ends the command with a line on stderr,
// leaves the file and the window as they were, stops the commands that saved first, and
// the window saves normally once the fault is gone.
void SaveFaultsTest::failedSaveLosesNothing() {
    QFETCH(SaveFault, fault);
    QFETCH(bool, file_kept);
    const QString folder = dir_.filePath(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder));
    std::optional<SmallDisk> disk;
    if (fault == SaveFault::FullDisk) {
        disk.emplace(folder);
        if (!disk->mounted()) QSKIP("cannot mount a small tmpfs here (needs root)");
    }
    const QByteArray old_bytes = many_records();
    const QString path = folder + "/words.csv";
    write_at(path, old_bytes);

    Harness h;
    h.win->show();
    h.open(path);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    const QStringList rows = h.rows();
    const auto stored = h.state().tessary;

    Fault injected(fault, path);
    injected.apply();
    const QStringList folder_entries = entries(folder);
    StderrCapture errors;
    h.ui.save_changes_button->click();
    h.unsaved_answer = UnsavedAnswer::Yes;  // the commands that save first must stop too
    h.ui.refresh_button->click();
    h.win->close();
    const QStringList lines = errors.text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString& line : lines) QVERIFY2(line.contains("Cannot save"), qPrintable(line));
    QVERIFY2(lines[0].startsWith("Save Changes: ") && lines[0].contains(path),
             qPrintable(lines[0]));

    if (file_kept)
        QCOMPARE(read_file(path), old_bytes);
    else
        QVERIFY(QFileInfo(path).isDir() && entries(path).isEmpty());
    QCOMPARE(entries(folder), folder_entries);  // no temporary file left behind
    QCOMPARE(h.permission_errors, QStringList());
    QVERIFY(h.state().unsaved_changes);
    QVERIFY(h.win->isVisible());
    QVERIFY(h.state().tessary == stored);
    QCOMPARE(h.rows(), rows);
    QVERIFY(!QApplication::overrideCursor());

    injected.lift();
    h.word_answer = "kiwi";
    h.ui.insert_button->click();
    h.ui.save_changes_button->click();
    QVERIFY(!h.state().unsaved_changes);
    QCOMPARE(read_file(path), old_bytes + "fig\r\nkiwi\r\n");
}

void SaveFaultsTest::saveThroughSymbolicLinkKeepsTheLink() {
    QVERIFY(QDir(dir_.path()).mkpath("real"));
    const QString target = write_file(dir_, "real/words.csv", "pear,apple\n");
    const QString link = dir_.filePath("link.csv");
    QVERIFY(QFile::link("real/words.csv", link));
    const QStringList before = entries(dir_.path());

    Harness h;
    h.open(link);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    h.ui.save_changes_button->click();

    QVERIFY(!h.state().unsaved_changes);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), target);
    QCOMPARE(read_file(target), "pear\r\napple\r\nfig\r\n");
    QCOMPARE(entries(dir_.path()), before);
    QCOMPARE(entries(dir_.filePath("real")), QStringList({"words.csv"}));

    // A refresh reads through the link what the save wrote.
    write_file(dir_, "real/words.csv", "plum\r\n");
    h.ui.refresh_button->click();
    QCOMPARE(h.words(), QStringList({"plum"}));
}

QTEST_MAIN(SaveFaultsTest)
#include "save_faults_test.moc"
