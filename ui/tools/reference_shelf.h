// ReferenceShelf: the reference list of "Compare Lists" as the other tools use it, one per host
// window: its words to look up as the comparison finds them (Match Case as set there).
#pragma once

#include <QObject>
#include <memory>

namespace tessary {

class ReferenceWords;
class ToolHost;

class ReferenceShelf : public QObject {
    Q_OBJECT

public:
    // The shelf of `host`'s window, made on first use as a child of that window, so that
    // every tool of one main window sees the same reference and it goes with the window.
    static ReferenceShelf& of(ToolHost& host);

    // The reference's words, or null while Compare Lists has none.
    const std::shared_ptr<const ReferenceWords>& reference() const noexcept { return reference_; }
    void set_reference(std::shared_ptr<const ReferenceWords> reference);

signals:
    void reference_changed();

private:
    explicit ReferenceShelf(QObject* parent) : QObject(parent) {}

    std::shared_ptr<const ReferenceWords> reference_;
};

}  // namespace tessary
