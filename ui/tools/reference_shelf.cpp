// ReferenceShelf: found among the host window's children by its object name, or made there.
#include "ui/tools/reference_shelf.h"

#include <QWidget>

#include "engine/inspect/list_comparison.h"
#include "ui/tools/tool_host.h"

namespace tessary {

ReferenceShelf& ReferenceShelf::of(ToolHost& host) {
    static const QString kName = QStringLiteral("reference_shelf");
    QWidget* window = host.host_window();
    if (auto* shelf = window->findChild<ReferenceShelf*>(kName, Qt::FindDirectChildrenOnly))
        return *shelf;
    auto* shelf = new ReferenceShelf(window);
    shelf->setObjectName(kName);
    return *shelf;
}

void ReferenceShelf::set_reference(std::shared_ptr<const ReferenceWords> reference) {
    reference_ = std::move(reference);
    emit reference_changed();
}

}  // namespace tessary
