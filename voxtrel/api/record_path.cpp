/*
 * Converts each recorded block to a linear scratch, runs echo cancelling over it and encodes it
 * back to A-law. It then feeds the DSP channel, record files, sink, sound-card bridges and
 * diagnostic file in a fixed order.
 */
#include "voxtrel/api/record_path.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "voxtrel/codecs/g711.h"

namespace voxtrel {

void RecordPath::HandleBlock(const device::RecordedBlock &block)
{
    const int32_t length = block.length;
    if (block.alaw == nullptr || length <= 0)
        return;
    // Both stack arrays are fixed-size, so a longer block is only counted, never truncated.
    if (length > std::min(kScratchSamples, kLastBlockBytes)) {
        m_droppedBlocks.fetch_add(1);
        return;
    }
    RecordPathSeams &seams = m_parts.seams;
    const bool linear = block.linearReceived != nullptr;
    const bool dialling = m_parts.dial.Playing();

    int16_t scratch[kScratchSamples];
    // The device's post-echo samples are used when present; otherwise the A-law block is decoded.
    if (block.linearAfterEcho != nullptr)
        std::memcpy(scratch, block.linearAfterEcho, static_cast<size_t>(length) * sizeof(int16_t));
    else
        AlawBufferToLinear(block.alaw, length, scratch);

    // While dial tones play, the DSP channel gets neither the received samples nor the encoded
    // block.
    if (linear && !dialling)
        m_parts.dsp.AddLinear(block.linearReceived, length);
    if (linear) {
        const std::string word = seams.RecogniseSpeech(block.linearReceived, length);
        if (!word.empty())
            m_parts.events.Raise(TVE_SPEECH_RESULT, 0, word.c_str(), m_speechWordMessage);
    }
    seams.CancelEcho(scratch, length);

    // Off: the files get the block as received. On: they get the re-encoded echo-path block
    // instead.
    const bool echoSwitchOn = seams.BoxEchoSwitchOn();
    if (!echoSwitchOn)
        m_parts.files.WriteBlock(block.alaw, block.linearReceived, length);

    uint8_t encoded[kLastBlockBytes];
    LinearBufferToAlaw(scratch, length, encoded);
    if (!dialling)
        m_parts.dsp.AddAlaw(encoded, length);
    if (echoSwitchOn)
        m_parts.files.WriteBlock(encoded, scratch, length);

    // Read once, so both sound-card feeds agree even if the flag changes mid-block.
    const bool exchange = m_parts.audioExchangeOn.load() != 0;
    if (exchange)
        seams.FeedSoundCardRecord(scratch, length);
    m_parts.sink.DeliverBlock(encoded, length);
    if (exchange)
        seams.FeedSoundRecorder(scratch, length);
    if (m_parts.diagnostic)
        m_parts.diagnostic(encoded, length);
}

} // namespace voxtrel
