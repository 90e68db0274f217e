// The main window's look: fonts, white backgrounds and captioned group boxes.
#include "ui/main_window/window_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

namespace tessary {

void keep_default_background(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void make_white(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, Qt::white);
    widget->setPalette(palette);
}

// The window's text: Arial at the toolkit's default size. Where Arial itself is missing, Debian
// maps it to Liberation Sans (fonts-liberation2), which has the same metrics; a wider stand-in
// would leave the search box a few characters wide.
QFont window_font() {
    QFont font = QApplication::font();
    font.setFamily("Arial");
    // Setting the size to its own value marks it as set: a font attribute left unset is taken
    // from the parent, which would give a group box's buttons the caption's Arial 12.
    font.setPointSizeF(font.pointSizeF());
    return font;
}

// The group box caption is set in Arial 12; its buttons keep the window's font.
QGroupBox* captioned_box(const QString& caption) {
    auto* box = new QGroupBox(caption);
    box->setAlignment(Qt::AlignHCenter);
    box->setFont(QFont("Arial", 12));
    return box;
}

void add_box_buttons(QGroupBox* box, std::initializer_list<QAbstractButton*> buttons) {
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    const QFont plain = window_font();
    int remaining = static_cast<int>(buttons.size());
    for (QAbstractButton* button : buttons) {
        button->setFont(plain);
        layout->addWidget(button);
        if (--remaining > 0) layout->addSpacing(10);
    }
}

}  // namespace tessary
