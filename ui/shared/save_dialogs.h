// The real save-file dialog and warning box that windows put behind their question members, each
// with the arrow cursor while it is shown.
#pragma once

#include <QString>

class QWidget;

namespace tessary {

// The save-file dialog titled `title`, starting at `suggested`, offering `filters`. It asks
// itself before it names an existing file; empty when cancelled.
QString ask_save_file(QWidget* parent, const QString& title, const QString& suggested,
                      const QString& filters);

// A warning box titled `title` over `parent`.
void show_warning_box(QWidget* parent, const QString& title, const QString& message);

}  // namespace tessary
