#pragma once

#include "platform/voicebox/plx.h"

#include <QEvent>
#include <QObject>

#include <vector>

// A window that keeps every voice-box event it receives.
class VoiceBoxEventSink final : public QObject {
public:
    std::vector<TVoiceBoxEvent> records;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != VoiceBoxEvent::EventType)
            return QObject::event(event);
        records.push_back(static_cast<VoiceBoxEvent *>(event)->record());
        return true;
    }
};
