// Exports of play lists: a caller's comma-separated files, and the prompt
// files that the prompt list chooses for a text. None of them asks whether
// the library is ready.

#include <string>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"

namespace {

using voxtrel::Manager;
using voxtrel::audio::PlayList;

constexpr int kNothingToSay = -2;
constexpr char kSeparator = ',';

PlayList &List()
{
    return Manager().PlayList();
}

} // namespace

extern "C" {

int TV_StartPlayMultiFile(const char *files)
{
    // The list is split from a copy: the caller's text may be read-only.
    if (files == nullptr)
        return 0;
    return List().Start(files, PlayList::kFiles);
}

int TV_PausePlayMultiFile()
{
    return List().SetPaused(PlayList::kFiles, true);
}

int TV_ResumePlayMultiFile()
{
    return List().SetPaused(PlayList::kFiles, false);
}

int TV_StopPlayMultiFile()
{
    return List().Stop(PlayList::kFiles);
}

int TV_StartPlayString(const char *text)
{
    const std::optional<std::string> files = Manager().Prompts().Convert(text, kSeparator);
    if (!files.has_value() || files->empty())
        return kNothingToSay;
    return List().Start(*files, PlayList::kPrompts);
}

int TV_PausePlayString()
{
    return List().SetPaused(PlayList::kPrompts, true);
}

int TV_ResumePlayString()
{
    return List().SetPaused(PlayList::kPrompts, false);
}

int TV_StopPlayString()
{
    return List().Stop(PlayList::kPrompts);
}

int TV_InitPlayStringList(const char *path)
{
    return Manager().Prompts().Load(path) ? 1 : 0;
}

} // extern "C"
