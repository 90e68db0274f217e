// Start-up: builds the main window and runs the event loop until it is destroyed.
#include <QApplication>
#include <QWidget>
#include <clocale>

#include "ui/main_window/tessary_analyzer.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Word list files are read and written in the codeset of the user's locale. QApplication
    // sets that locale on Unix already; setting it here again makes sure no toolkit default
    // (such as a forced UTF-8 character type) stands in for it.
    std::setlocale(LC_ALL, "");  // NOLINT(concurrency-mt-unsafe): no other thread runs yet

    auto* win = new QWidget;
    win->setAttribute(Qt::WA_DeleteOnClose);
    new tessary::TessaryAnalyzer(win);  // a child of the window, destroyed with it
    win->show();
    return app.exec();
}
