#pragma once

#include <QString>

#include <functional>

// How a long export tells the window that shows its progress how far it got. Either entry
// may be empty.
struct ExportProgress {
    std::function<void(const QString &hint, int maximum)> start;
    std::function<void(int position)> step;
};
