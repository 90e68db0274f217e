// InspectTool: the base of the Inspect block's windows. A non-modal window of its own, placed
// beside the main window, closed by Escape, with the main window's undo and redo keys; it
// reaches the main window only through its ToolHost.
#pragma once

#include <QAbstractItemView>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QBoxLayout;
class QKeyEvent;
class QPushButton;
class QTableView;
class QShowEvent;

namespace tessary {

class ToolHost;

class InspectTool : public QWidget {
    Q_OBJECT

public:
    // A top-level window titled `title` that closes with the host's window.
    InspectTool(ToolHost& host, const QString& title);

    // The tool follows the table just shown: the host calls this after every display refresh
    // while the tool is visible, and the tool itself when it is shown. A tool that cannot
    // follow says so on standard error and stays as it was; the caller goes on.
    void follow_table() noexcept;

    // Shows the window (beside the main window the first time), raises and activates it.
    void show_beside_main();

protected:
    // What follow_table() runs. A closed tool computes nothing.
    virtual void table_refreshed() = 0;
    ToolHost& host() const noexcept { return host_; }
    // A read-only view of whole rows over `model`, with fixed row heights so that it never
    // measures the rows of a list of a million words.
    static QTableView* list_view(QAbstractItemModel* model,
                                 QAbstractItemView::SelectionMode selection);
    // A push button titled `text`, found by tests as `name`, added to the end of `row`.
    static QPushButton* add_button(QBoxLayout* row, const char* text, const char* name);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ToolHost& host_;
    bool placed_ = false;
};

}  // namespace tessary
