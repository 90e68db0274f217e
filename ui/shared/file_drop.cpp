// Drag and drop on the main window: one local file is opened, every other drop is refused.
#include "ui/shared/file_drop.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tessary {

std::optional<QString> dropped_file(const QMimeData& data) {
    if (!data.hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

FileDrop::FileDrop(QWidget* window, std::function<void(const QString&)> open)
    : QObject(window), open_(std::move(open)) {
    // The text fields take text drops of their own; the filter decides for them too, so that
    // the whole window answers a drop the same way.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->acceptDrops()) child->installEventFilter(this);
    }
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (dropped_file(*drag->mimeData())) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::optional<QString> path = dropped_file(*drop->mimeData());
            if (!path) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            QTimer::singleShot(0, this, [this, file = *path] { open_(file); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace tessary
