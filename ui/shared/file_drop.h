// Drag and drop on the main window: one local file is opened, every other drop is refused.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace tessary {

// The file that a drop of `data` would open: one URL naming an existing local file, or nothing
// for several URLs, a folder, a missing file, text or an address that is not a local file.
std::optional<QString> dropped_file(const QMimeData& data);

// Takes the drops on `window` and on its children that would take a drop themselves (the text
// fields): a single local file is accepted and handed to `open` once the drop is over, so its
// questions do not hold the dragging program; anything else is refused while it is dragged.
class FileDrop : public QObject {
    Q_OBJECT

public:
    FileDrop(QWidget* window, std::function<void(const QString&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> open_;
};

}  // namespace tessary
