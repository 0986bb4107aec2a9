#pragma once

#include <cstdint>
#include <string>

namespace voxtrel {

// The dial-string player and the probe tone, as the line state machine and
// the exports reach them. This base refuses to play, and its probe tone never
// runs: the line state machine's tests take it without the mixer.
class DialTones {
public:
    // Tells the line state machine that a play with an end event finished.
    using EndHandler = void (*)(int32_t kind, void *user);
    // The end kind of a play that raises no end event.
    static constexpr int32_t kNoEndEvent = -1;

    virtual ~DialTones() = default;

    void SetEndHandler(EndHandler handler, void *user)
    {
        m_endHandler = handler;
        m_endUser = user;
    }

    virtual bool Available() { return false; }
    // Plays digits (',' one second of silence): play path 0 or 1 sets the
    // play path bit for the play and restores it after, others leave it.
    virtual bool Play(const std::string & /*digits*/, int32_t /*playPath*/, int32_t /*endKind*/)
    {
        return false;
    }
    // Waits for the dial tone, then dials.
    virtual bool PlayAfterDialTone(const std::string & /*digits*/, bool /*playPath*/,
                                   int32_t /*endKind*/)
    {
        return false;
    }
    // The tones sound (a dial still waiting for the dial tone is not playing).
    virtual bool Playing() { return false; }
    virtual void Stop() {}

    virtual bool StartProbe() { return false; }
    virtual bool ProbeRunning() { return false; }
    // What the exports that the probe tone holds back answer while it runs.
    virtual int32_t ProbeState() { return 0; }
    virtual int32_t StopProbe() { return 0; }

protected:
    void Ended(int32_t kind)
    {
        if (m_endHandler != nullptr && kind != kNoEndEvent)
            m_endHandler(kind, m_endUser);
    }

private:
    EndHandler m_endHandler = nullptr;
    void *m_endUser = nullptr;
};

} // namespace voxtrel
