// CommandGuard: catching and reporting the failure of one command.
#include "ui/shared/command_guard.h"

#include <exception>
#include <iostream>

namespace tessary {

namespace {

void report(std::string_view name, const char* what,
            const std::function<void(const QString&)>& failed) noexcept {
    try {
        std::cerr << name << ": " << what << '\n';
        if (failed) failed(QString::fromUtf8(what));
    } catch (...) {
        // Telling of a failure failed too; the event loop still gets nothing.
    }
}

}  // namespace

bool run_guarded(std::string_view name, const std::function<void()>& command,
                 const std::function<void(const QString&)>& failed) noexcept {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        report(name, error.what(), failed);
    } catch (...) {
        report(name, "unknown error", failed);
    }
    return false;
}

void CommandGuard::run(std::string_view name, const std::function<void()>& command) {
    if (depth_ > 0) {
        command();
        return;
    }
    ++depth_;
    run_guarded(name, command);
    --depth_;
}

}  // namespace tessary
