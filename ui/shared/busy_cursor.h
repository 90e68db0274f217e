// BusyCursor and NormalCursor: scoped application cursor overrides for long work and questions.
#pragma once

#include <QApplication>
#include <QCursor>

namespace tessary {

// Shows the wait cursor until the scope ends, however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A question asked in the middle of long work (the clean-up question during a read) must not
// show the wait cursor over its buttons.
class NormalCursor {
public:
    NormalCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};

}  // namespace tessary
