// TableGestures: what the main table does with a person's keys and clicks beyond selecting:
// Backspace and Delete remove, a double click edits, a right click opens the row's menu.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QTableView;

namespace tessary {

class TableGestures : public QObject {
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> remove;
        std::function<void()> edit;
        // The row menu, at the view's `y` and the screen's `position`.
        std::function<void(int y, QPoint position)> row_menu;
    };

    // Watches `view` and runs `commands` on its gestures while `owner`, the commands' owner
    // and its own, lives.
    TableGestures(QTableView* view, QObject* owner, Commands commands);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* view_;
    Commands commands_;
};

}  // namespace tessary
