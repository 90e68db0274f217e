// ask_yes_no_box: a QMessageBox question with Yes and No.
#include "ui/shared/yes_no_box.h"

#include <QMessageBox>

#include "ui/shared/busy_cursor.h"

namespace tessary {

bool ask_yes_no_box(QWidget* parent, const QString& title, const QString& message) {
    NormalCursor cursor;
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tessary
