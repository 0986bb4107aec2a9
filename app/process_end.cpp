#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void()> &handler()
{
    static std::function<void()> current;
    return current;
}

} // namespace

void EndProcessNow()
{
    if (handler()) {
        handler()();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void setProcessEndHandler(std::function<void()> replacement)
{
    handler() = std::move(replacement);
}
