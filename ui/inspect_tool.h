// InspectTool: the base of the Inspect block's windows. A non-modal window of its own, placed
// beside the main window, closed by Escape, with the main window's undo and redo keys.
#pragma once

#include <QAbstractItemView>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QKeyEvent;
class QTableView;
class QShowEvent;

namespace tessary {

class TessaryAnalyzer;

class InspectTool : public QWidget {
    Q_OBJECT

public:
    // A top-level window titled `title` that closes with the main window.
    InspectTool(TessaryAnalyzer& analyzer, const QString& title);

    // The main window calls this after every display refresh while the tool is visible, and
    // when the tool is shown. A closed tool computes nothing.
    virtual void table_refreshed() = 0;

    // Shows the window (beside the main window the first time), raises and activates it.
    void show_beside_main();

protected:
    TessaryAnalyzer& analyzer() const noexcept { return analyzer_; }
    // A read-only view of whole rows over `model`, with fixed row heights so that it never
    // measures the rows of a list of a million words.
    static QTableView* list_view(QAbstractItemModel* model,
                                 QAbstractItemView::SelectionMode selection);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TessaryAnalyzer& analyzer_;
    bool placed_ = false;
};

}  // namespace tessary
