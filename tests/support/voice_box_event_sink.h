#pragma once

#include "platform/voicebox/plx.h"

#include <QEvent>
#include <QObject>

#include <vector>

// A window that keeps every voice-box event it receives; installed as an event filter on
// another window, it keeps the events that window receives and lets them through.
class VoiceBoxEventSink final : public QObject {
public:
    std::vector<TVoiceBoxEvent> records;

protected:
    bool event(QEvent *event) override
    {
        return keep(event) || QObject::event(event);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        keep(event);
        return false;
    }

private:
    bool keep(QEvent *event)
    {
        if (event->type() != VoiceBoxEvent::EventType)
            return false;
        records.push_back(static_cast<VoiceBoxEvent *>(event)->record());
        return true;
    }
};
