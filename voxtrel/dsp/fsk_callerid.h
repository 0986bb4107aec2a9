#pragma once

#include <cstdint>

namespace voxtrel {

// Caller ID sent as 1200 bit/s FSK (1200 Hz mark, 2200 Hz space) in the single-message
// (type 0x04) and multiple-message (type 0x80) formats, decoded sample by sample. A message
// counts only when its checksum byte matches; one that fails starts reception over.
// Two double lanes; each lane does exactly the scalar operation.
using DoubleLanes = double __attribute__((vector_size(16)));

class FskDemodulator
{
public:
    static constexpr int NumberCapacity = 40;
    // Samples of the discriminator's window.
    static constexpr int WindowLength = 9;

    FskDemodulator();

    // The A-law bytes and the same samples as floats (value / 32767). Returns the length of
    // the number when a message completes in this call, else 0; a completed message freezes
    // the demodulator until ResetFskDemodulator.
    int DemodulateFsk(const uint8_t *alawBytes, const float *samples, int count);
    const char *FskNumber() const { return m_number; }
    void ResetFskDemodulator();

    bool complete() const { return m_complete; }

    // Number characters with bit errors pulled back into '0'..'9' ('?' when impossible).
    static char CorrectDigit(int character);

private:
    enum ReceiverState : int16_t { Seizure = 0, MarkSignal = 1, Data = 2 };
    enum DataState : int16_t {
        TypeByte = 0,
        LengthByte = 1,
        ParameterType = 2,
        DateAndTime = 3,
        Number = 4,
        Checksum = 5,
        Complete = 6,
    };

    // Samples are taken in batches: the discriminator's powers of a batch are independent
    // of the receiver, so they are worked out together before the receiver runs over them.
    static constexpr int Batch = 64;

    void WindowDifferences(const double *window, int count, double *differences) const;
    // The discriminator's output for the next sample, given its window's power difference.
    double Discriminated(double difference);
    // True when the sample completed a message.
    bool TakeSample(bool mark);
    // True when the conversion completed a message.
    bool ConvertRun(int run, int value);
    bool TakeBits(int bits, int value);
    bool TakeMarkInSignalState(int bits);
    bool TakeCharacter(int character);
    void ProcessCharacter(int character);
    bool AwaitsStopBitOfChecksum() const;
    void AppendNumberCharacter(int character);

    int16_t m_kind = 0;
    char m_number[NumberCapacity + 1] = {};
    int m_numberLength = 0;
    bool m_complete = false;
    bool m_inMark = false;
    int m_markRun = 0;
    int m_spaceRun = 0;
    int m_seizureCount = 0;
    int16_t m_bitPosition = 0;
    int16_t m_character = 0;
    int16_t m_messageLength = 0;
    int16_t m_byteCount = 0;
    int16_t m_fieldPosition = 0;
    // Sum of the message bytes as received, type and length included.
    uint8_t m_sum = 0;
    // -1 until the length byte of the number parameter has been read.
    int16_t m_parameterLength = -1;
    int16_t m_state = Seizure;
    int16_t m_dataState = TypeByte;
    int16_t m_seizurePulses = 150;
    int16_t m_longMarkBits = 180;
    uint8_t m_previousAlaw = 0;

    double m_window[WindowLength] = {};
    // Set by every reset, so that a batch notices a reset from inside the receiver.
    bool m_windowCleared = false;
    double m_markCoefficient = 0.0;
    double m_spaceCoefficient = 0.0;
    double m_values[3] = {-1.0, -1.0, -1.0};
    int m_sampleCounter = 0;
};

} // namespace voxtrel
