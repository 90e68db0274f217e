// The real save-file dialog and warning box, with the arrow cursor while they are shown.
#include "ui/shared/save_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "ui/shared/busy_cursor.h"

namespace tessary {

QString ask_save_file(QWidget* parent, const QString& title, const QString& suggested,
                      const QString& filters) {
    NormalCursor cursor;
    return QFileDialog::getSaveFileName(parent, title, suggested, filters);
}

void show_warning_box(QWidget* parent, const QString& title, const QString& message) {
    NormalCursor cursor;
    QMessageBox::warning(parent, title, message);
}

}  // namespace tessary
