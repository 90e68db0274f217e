// PopupWindow: the small modal prompt that asks for one word.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace tessary {

// Opens when built; `wait` runs a nested event loop until the prompt's window is gone, after
// which `text` holds the answer: the confirmed non-empty entry, or else the initial text.
class PopupWindow {
public:
    PopupWindow(QWidget* parent, const QString& title, const QString& initial_text);
    ~PopupWindow();
    PopupWindow(const PopupWindow&) = delete;
    PopupWindow& operator=(const PopupWindow&) = delete;

    // Confirms the prompt: takes a non-empty entry as the answer, then destroys the window.
    void cleanup();
    void center_window();
    void wait();

    static constexpr int win_width = 280;
    static constexpr int win_height = 40;

    // The window deletes itself when closed, so every pointer into it is guarded.
    QPointer<QWidget> win;
    QString text;
    bool confirmed = false;  // a non-empty entry was confirmed
    QPointer<QLineEdit> text_box;
    QPointer<QPushButton> button;
};

}  // namespace tessary
