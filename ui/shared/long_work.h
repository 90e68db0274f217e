// Long work off the GUI thread: a step of a command runs on a worker while the GUI thread waits
// in a nested event loop, under a progress dialog once the work lasts.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "engine/file/word_list_file.h"

class QObject;
class QWidget;

namespace tessary {

// What the progress dialog of one piece of work says, and whether it offers "Cancel".
struct WorkLabel {
    QString text;
    bool cancellable = false;

    static WorkLabel reading(const std::string& path);  // "Reading {file name}…", cancellable
    static WorkLabel saving(const std::string& path);   // "Saving {file name}…"
    static WorkLabel updating();                        // "Updating the table…"
};

// Runs `work` on a worker thread and returns once it has ended, rethrowing on this thread
// whatever it threw. Work that ends within a few milliseconds runs without any event loop.
// Longer work waits in a nested event loop: the window repaints, while the user's input is
// held back until the window-modal progress dialog shows over the window (after 500 ms), and
// a close request for `window` is put off until the work has ended. The dialog's bar follows
// the `done` and `total` counters of the hooks given to `work`; its "Cancel" sets their
// `cancel` flag. Called on the GUI thread.
void run_long_work(QWidget* window, const WorkLabel& label,
                   const std::function<void(const WorkHooks&)>& work);

// A question that the worker may put: it is asked on the thread of `gui` (which must be the GUI
// thread) while the worker waits for the answer. An empty question stays empty.
YesNoQuestion asked_on_thread_of(QObject* gui, YesNoQuestion question);

}  // namespace tessary
