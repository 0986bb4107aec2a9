/*
 * Converts wave data through a fixed pipeline on each call's whole input units. The units are
 * decoded to interleaved 16-bit samples, mixed down or duplicated to the target channel count, and
 * resampled when the rates differ. They are then encoded into the byte queue held_, which fills
 * the caller's room. Create checks both formats and fills in a default ADPCM block size before the
 * private constructor sets block counts and the resampler. Between calls it keeps the resampler
 * history, the ADPCM step indexes, the samples of an unfinished ADPCM block, and bytes that did
 * not fit.
 */
#include "voxtrel/codecs/wave_converter.h"

#include "voxtrel/codecs/g711.h"

#include <algorithm>
#include <new>

namespace voxtrel {

namespace {

constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;
// Used when a format record leaves the ADPCM block size open.
constexpr uint16_t kDefaultImaBlockPerChannel = 256;

bool Convertible(const WaveFormat &format)
{
    // Channel count and rate limits apply to every tag before the tag's own bit depth is checked.
    if (format.channels < 1 || format.channels > 2 || format.samplesPerSecond < kMinRate
        || format.samplesPerSecond > kMaxRate)
        return false;
    switch (format.formatTag) {
    case WaveTagPcm:
        return format.bitsPerSample == 8 || format.bitsPerSample == 16;
    case WaveTagAlaw:
    case WaveTagMulaw:
        return format.bitsPerSample == 8;
    case WaveTagImaAdpcm:
        return format.bitsPerSample == 4;
    default:
        return false;
    }
}

// The ADPCM block size of a record, its open value filled in.
WaveFormat WithBlockSize(WaveFormat format)
{
    if (format.formatTag == WaveTagImaAdpcm && format.blockAlign == 0)
        format.blockAlign = static_cast<uint16_t>(kDefaultImaBlockPerChannel * format.channels);
    return format;
}

uint8_t EncodeSample(uint16_t tag, int16_t sample)
{
    // Any tag other than A-law encodes as µ-law. Encode calls this only for the two companded
    // tags.
    return tag == WaveTagAlaw ? LinearToAlaw(sample) : LinearToMulaw(sample);
}

} // namespace

std::unique_ptr<WaveConverter> WaveConverter::Create(const WaveFormat &from,
                                                     const WaveFormat &to)
{
    if (!Convertible(from) || !Convertible(to))
        return nullptr;
    const WaveFormat source = WithBlockSize(from);
    const WaveFormat target = WithBlockSize(to);
    // Rejects ADPCM block sizes whose code bytes do not fill whole runs. Mono 102 leaves 98 code
    // bytes, which is not a multiple of 4.
    for (const WaveFormat &format : {source, target})
        if (format.formatTag == WaveTagImaAdpcm
            && ImaSamplesPerBlock(format.blockAlign, format.channels) == 0)
            return nullptr;
    // With nothrow new, an allocation failure gives null, the same as an unconvertible format.
    return std::unique_ptr<WaveConverter>(new (std::nothrow) WaveConverter(source, target));
}

WaveConverter::WaveConverter(const WaveFormat &from, const WaveFormat &to)
    : from_(from), to_(to)
{
    if (from_.formatTag == WaveTagImaAdpcm)
        fromSamplesPerBlock_ = ImaSamplesPerBlock(from_.blockAlign, from_.channels);
    if (to_.formatTag == WaveTagImaAdpcm) {
        toSamplesPerBlock_ = ImaSamplesPerBlock(to_.blockAlign, to_.channels);
        imaStates_.resize(to_.channels);
    }
    // The resampler is built with the target channel count because channels are changed before
    // resampling.
    if (from_.samplesPerSecond != to_.samplesPerSecond)
        resampler_ = std::make_unique<Resampler>(from_.samplesPerSecond, to_.samplesPerSecond,
                                                 to_.channels);
}

size_t WaveConverter::InputUnitBytes() const
{
    if (from_.formatTag == WaveTagImaAdpcm)
        return from_.blockAlign;
    // Bytes per frame: 4 for 16-bit stereo, 1 for 8-bit mono or the companded formats.
    return static_cast<size_t>(from_.bitsPerSample / 8) * from_.channels;
}

size_t WaveConverter::FramesPerInputUnit() const
{
    // This is 1 unless the source is ADPCM, so non-ADPCM units are single frames.
    return static_cast<size_t>(fromSamplesPerBlock_);
}

void WaveConverter::Decode(const uint8_t *input, size_t units, std::vector<int16_t> &frames) const
{
    const size_t channels = from_.channels;
    // The ADPCM branch fills the vector block by block; the other branch reads one input sample
    // per element.
    frames.resize(units * FramesPerInputUnit() * channels);
    if (from_.formatTag == WaveTagImaAdpcm) {
        for (size_t unit = 0; unit < units; ++unit)
            DecodeImaBlock(input + unit * from_.blockAlign, from_.blockAlign, from_.channels,
                           frames.data() + unit * fromSamplesPerBlock_ * channels);
        return;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        switch (from_.formatTag) {
        case WaveTagAlaw:
            frames[i] = AlawToLinear(input[i]);
            break;
        case WaveTagMulaw:
            frames[i] = MulawToLinear(input[i]);
            break;
        default:
            // Unsigned 8-bit is re-centred and widened: 0 becomes −32768, 128 becomes 0 and 255
            // becomes 32512. 16-bit is little-endian.
            frames[i] = from_.bitsPerSample == 8
                ? static_cast<int16_t>((input[i] - 128) * 256)
                : static_cast<int16_t>(input[2 * i] | (input[2 * i + 1] << 8));
        }
    }
}

std::vector<int16_t> WaveConverter::ChangeChannels(const std::vector<int16_t> &frames) const
{
    std::vector<int16_t> changed;
    if (from_.channels == 2) {
        changed.resize(frames.size() / 2);
        for (size_t i = 0; i < changed.size(); ++i)
            changed[i] = static_cast<int16_t>((frames[2 * i] + frames[2 * i + 1]) / 2);
    } else {
        changed.resize(frames.size() * 2);
        for (size_t i = 0; i < frames.size(); ++i)
            changed[2 * i] = changed[2 * i + 1] = frames[i];
    }
    return changed;
}

void WaveConverter::Encode(const int16_t *frames, size_t count)
{
    const size_t channels = to_.channels;
    const size_t samples = count * channels;
    switch (to_.formatTag) {
    case WaveTagImaAdpcm: {
        // ADPCM samples wait until a whole block has gathered. Complete blocks are appended to
        // held_, and the remainder stays for the next call.
        imaWaiting_.insert(imaWaiting_.end(), frames, frames + samples);
        const size_t blockSamples = static_cast<size_t>(toSamplesPerBlock_) * channels;
        size_t done = 0;
        // Example: mono at 505 samples per block with 1200 waiting makes two blocks and leaves
        // 190.
        for (; imaWaiting_.size() - done >= blockSamples; done += blockSamples) {
            const size_t at = held_.size();
            held_.resize(at + to_.blockAlign);
            EncodeImaBlock(imaWaiting_.data() + done, to_.blockAlign, to_.channels,
                           imaStates_.data(), held_.data() + at);
        }
        imaWaiting_.erase(imaWaiting_.begin(), imaWaiting_.begin() + static_cast<long>(done));
        return;
    }
    case WaveTagAlaw:
    case WaveTagMulaw:
        for (size_t i = 0; i < samples; ++i)
            held_.push_back(EncodeSample(to_.formatTag, frames[i]));
        return;
    default:
        for (size_t i = 0; i < samples; ++i) {
            if (to_.bitsPerSample == 8) {
                // Keeps the high byte with a 128 bias: −32768 becomes 0, 0 becomes 128 and 32767
                // becomes 255.
                held_.push_back(static_cast<uint8_t>((frames[i] >> 8) + 128));
            } else {
                held_.push_back(static_cast<uint8_t>(frames[i] & 0xFF));
                held_.push_back(static_cast<uint8_t>((frames[i] >> 8) & 0xFF));
            }
        }
    }
}

std::optional<ConvertResult> WaveConverter::Convert(const uint8_t *input, size_t length,
                                                    uint8_t *output, size_t room)
{
    ConvertResult result;
    try {
        // A null input counts as empty, so a call can drain held_ alone. Trailing bytes short of a
        // unit are not counted in used and must be offered again.
        const size_t units = input == nullptr ? 0 : length / InputUnitBytes();
        std::vector<int16_t> frames;
        Decode(input, units, frames);
        if (from_.channels != to_.channels)
            frames = ChangeChannels(frames);
        if (resampler_) {
            std::vector<int16_t> resampled;
            resampler_->Process(frames.data(), frames.size() / to_.channels, resampled);
            frames.swap(resampled);
        }
        // The count is taken after the channel change and resampling, so it counts frames in the
        // target layout.
        Encode(frames.data(), frames.size() / to_.channels);
        result.used = units * InputUnitBytes();
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    // Output is limited by room and by what is held. A null output or a zero count copies nothing,
    // leaves held_ intact and reports 0.
    result.made = std::min(room, held_.size());
    if (output != nullptr && result.made > 0) {
        std::copy_n(held_.begin(), result.made, output);
        held_.erase(held_.begin(), held_.begin() + static_cast<long>(result.made));
    } else {
        result.made = 0;
    }
    return result;
}

uint64_t WaveConverter::OutputBound(uint64_t length) const
{
    // Input units times frames per unit: whole ADPCM blocks times samples per block, or plain
    // frames.
    uint64_t frames = length / InputUnitBytes() * FramesPerInputUnit();
    if (resampler_)
        frames = resampler_->OutputBound(frames);
    uint64_t bytes;
    if (to_.formatTag == WaveTagImaAdpcm)
        bytes = (imaWaiting_.size() / to_.channels + frames) / toSamplesPerBlock_ * to_.blockAlign;
    else
        bytes = frames * to_.channels * (to_.bitsPerSample / 8);
    // Bytes still held from earlier calls go out first, so they are added to the bound.
    return bytes + held_.size();
}

} // namespace voxtrel
