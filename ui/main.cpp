// Start-up: builds the main window and runs the event loop until it is destroyed.
#include <QApplication>
#include <QWidget>
#include <clocale>

#include "ui/tessary_analyzer.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt moves LC_CTYPE to UTF-8 when the user's locale has another codeset, but word list
    // files are read and written in the user's own codeset: take the user's locale back.
    std::setlocale(LC_ALL, "");

    auto* win = new QWidget;
    win->setAttribute(Qt::WA_DeleteOnClose);
    new tessary::TessaryAnalyzer(win);  // a child of the window, destroyed with it
    win->show();
    return app.exec();
}
