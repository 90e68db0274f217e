// The shared message boxes: the Yes/No question.
#include "ui/shared/message_boxes.h"

#include <QMessageBox>

#include "ui/shared/busy_cursor.h"

namespace tessary {

// Builds the box on the stack and blocks in exec() until it is answered. The result is compared
// with Yes, so any other outcome counts as No.
bool ask_yes_no(QWidget* parent, const QString& title, const QString& message) {
    NormalCursor cursor;
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tessary
