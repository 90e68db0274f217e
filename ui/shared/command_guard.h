// CommandGuard: runs a window's commands so that no exception reaches Qt's event loop.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

namespace tessary {

// Runs `command`. An exception it throws ends it with "<name>: <what>" on standard error and
// is handed, as text, to `failed` when one is given (a tool shows it in a message box).
// Returns false when the command failed.
bool run_guarded(std::string_view name, const std::function<void()>& command,
                 const std::function<void(const QString& what)>& failed = {}) noexcept;

// The main window's guard: a command called from inside another is part of it, so its failure
// ends the outer one rather than being reported twice.
class CommandGuard {
public:
    void run(std::string_view name, const std::function<void()>& command);

private:
    int depth_ = 0;
};

}  // namespace tessary
