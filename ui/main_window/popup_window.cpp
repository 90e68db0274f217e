// PopupWindow: the small modal prompt that asks for one word.
#include "ui/main_window/popup_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "engine/file/csv_format.h"
#include "ui/shared/window_geometry.h"

namespace tessary {
namespace {

// Code points in `text`, as a file counts them once it is written out in UTF-8: a surrogate
// pair is one, and so is a lone surrogate (which the conversion writes as '?').
qsizetype code_point_count(QStringView text) {
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return text.size() - pairs;
}

// Takes every entry that a file can hold: no NUL, at most `limit` code points. An edit that
// would leave anything else (a character typed at the limit, a paste or drop that would pass
// it) is refused whole and the entry stays as it was, so whatever is confirmed can be saved
// and read back.
class ReadableWordValidator : public QValidator {
public:
    ReadableWordValidator(qsizetype limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& /*pos*/) const override {
        if (input.contains(QChar(0)) || code_point_count(input) > limit_) return Invalid;
        return Acceptable;
    }

private:
    qsizetype limit_;
};

}  // namespace

PopupWindow::PopupWindow(QWidget* parent, const QString& title, const QString& initial_text)
    : win(new QWidget(parent, Qt::Window)), text(initial_text) {
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowModality(Qt::ApplicationModal);
    win->setWindowTitle(title);
    center_window();

    text_box = new QLineEdit(win);
    // The entry takes the longest word a file holds, counted in code points, where QLineEdit's
    // own limit counts UTF-16 units (32767 by default): that limit is raised past any such
    // word and the validator applies the real one. A longer initial word (Ignore Case can
    // lengthen a word) is held whole, and no edit makes the entry longer than it.
    const qsizetype limit =
        std::max(static_cast<qsizetype>(max_field_chars), code_point_count(initial_text));
    text_box->setMaxLength(static_cast<int>(std::min<qsizetype>(
        2 * limit, std::numeric_limits<int>::max())));  // two units per code point at most
    text_box->setValidator(new ReadableWordValidator(limit, text_box));
    text_box->setText(initial_text);
    button = new QPushButton("Ok", win);
    // No layout: the prompt keeps its 280 by 40 size, and the entry keeps its natural width.
    const QSize entry_size = text_box->sizeHint();
    text_box->setGeometry((win_width - entry_size.width()) / 2, 0, entry_size.width(),
                          entry_size.height());
    // The button takes the height that is left, so that it shows whole rather than cut.
    const int button_width = button->sizeHint().width();
    const int button_height = std::max(win_height - entry_size.height(), 1);
    button->setGeometry((win_width - button_width) / 2, entry_size.height(), button_width,
                        button_height);

    QObject::connect(text_box, &QLineEdit::returnPressed, win, [this] { cleanup(); });
    QObject::connect(button, &QPushButton::clicked, win, [this] { cleanup(); });
    win->show();
    text_box->setFocus();
}

PopupWindow::~PopupWindow() {
    delete win.data();
}

void PopupWindow::cleanup() {
    if (!win) return;
    const QString entry = text_box->text();
    if (!entry.isEmpty()) {
        text = entry;
        confirmed = true;
    }
    win->close();
}

void PopupWindow::center_window() {
    const QPoint origin = centered_origin(QGuiApplication::primaryScreen()->geometry().size(),
                                          QSize(win_width, win_height));
    win->resize(win_width, win_height);
    win->move(origin);
}

void PopupWindow::wait() {
    if (!win) return;
    QEventLoop loop;
    QObject::connect(win, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace tessary
