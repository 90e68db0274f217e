// The main window's look: Arial at the toolkit's default size, white controls on a white window,
// and group boxes captioned in Arial 12.
#pragma once

#include <QPalette>
#include <initializer_list>

class QAbstractButton;
class QFont;
class QGroupBox;
class QString;
class QWidget;

namespace tessary {

// A widget that keeps the toolkit's default background inside the white window.
void keep_default_background(QWidget* widget);

void make_white(QWidget* widget, QPalette::ColorRole role);

// Arial at the toolkit's default size, with the size marked as set.
QFont window_font();

// A group box whose caption is set in Arial 12, centred.
QGroupBox* captioned_box(const QString& caption);

// Lays out `buttons` in a row inside `box`, in the window's font.
void add_box_buttons(QGroupBox* box, std::initializer_list<QAbstractButton*> buttons);

}  // namespace tessary
