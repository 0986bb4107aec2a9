#pragma once

#include <functional>

class QWidget;

namespace vcl {

// Runs `work` on a thread of its own and waits for it with the events turning: the windows
// keep painting while `window` is disabled under the busy cursor, so that no second command
// starts from it. The wait is a nested event loop: never call it while a database
// transaction is open.
void RunBusy(QWidget *window, const std::function<void()> &work);

} // namespace vcl
