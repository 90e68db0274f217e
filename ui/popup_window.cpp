// PopupWindow: the small modal prompt that asks for one word.
#include "ui/popup_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "ui/window_geometry.h"

namespace tessary {

PopupWindow::PopupWindow(QWidget* parent, const QString& title, const QString& initial_text)
    : win(new QWidget(parent, Qt::Window)), text(initial_text) {
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowModality(Qt::ApplicationModal);
    win->setWindowTitle(title);
    center_window();

    text_box = new QLineEdit(initial_text, win);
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
