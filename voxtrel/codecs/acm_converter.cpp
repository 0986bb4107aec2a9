/*
 * Converts audio in as many as three chained steps. The first step goes from the source to PCM at
 * 8000 Hz with the source's channels, the second changes the channel count at 8000 Hz, and the
 * third goes to the destination. `Open` creates only the steps that are needed and records whether
 * any could not be created. `Convert` joins the leftover input to the new data, and `RunStep`
 * keeps each step's unconsumed bytes for the next call. The result replaces `output_`, which
 * `Fetch` copies out; `OutputBound` sizes the next call ahead of time. Because state carries
 * between calls, one stream's data must be fed in order.
 */
#include "voxtrel/codecs/acm_converter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace voxtrel {

namespace {

constexpr uint32_t kIntermediateRate = 8000;

// `__builtin_mul_overflow` returns true on overflow, so a false result here means the product did
// not fit.
bool MultiplyInto(int64_t &value, int64_t factor)
{
    return !__builtin_mul_overflow(value, factor, &value);
}

// The leftover is emptied after it is moved to the front, so it is never prepended twice.
void Prepend(std::vector<uint8_t> &leftover, std::vector<uint8_t> &data)
{
    if (leftover.empty())
        return;
    data.insert(data.begin(), leftover.begin(), leftover.end());
    leftover.clear();
}

} // namespace

// Take 1600 bytes of 16-bit mono at 8000 Hz converted to 8-bit at 8000 Hz: 1600/16 = 100, times
// 8000 is 800000, divided by 8000 is 100, times 8, 1 and 3 is 2400, and halved gives 1200.
int64_t EstimatedOutputSize(const WaveFormat &input, const WaveFormat &output, int64_t n)
{
    if (input.bitsPerSample == 0 || input.channels == 0 || input.samplesPerSecond == 0)
        return 0;
    int64_t size = n / (static_cast<int64_t>(input.bitsPerSample) * input.channels);
    if (!MultiplyInto(size, output.samplesPerSecond))
        return -1;
    size /= input.samplesPerSecond;
    if (!MultiplyInto(size, output.bitsPerSample) || !MultiplyInto(size, input.channels)
        || !MultiplyInto(size, 3))
        return -1;
    return size / 2;
}

int AcmConverter::Open(const WaveFormat &source, const WaveFormat &destination)
{
    source_ = source;
    destination_ = destination;
    sourceLeftover_.clear();
    intermediateLeftover_.clear();
    output_.clear();
    stereoLeftover_.clear();
    toIntermediate_.reset();
    channelStep_.reset();
    toDestination_.reset();
    refused_ = false;
    // When the formats match, no steps are built, and `Convert` later returns -1.
    conversionNeeded_ = SameWaveFormat(source, destination) ? 0 : 1;
    if (conversionNeeded_ == 0)
        return 0;

    intermediate_ = PcmFormat(kIntermediateRate, source.channels);
    // The first step is skipped when the source already is the intermediate format.
    if (!SameWaveFormat(source, intermediate_)) {
        toIntermediate_ = WaveConverter::Create(source, intermediate_);
        refused_ = refused_ || !toIntermediate_;
    }
    WaveFormat changed = intermediate_;
    // `changed` is the format after the optional channel step, and it is the input to the last
    // step.
    if (destination.channels != intermediate_.channels) {
        changed = PcmFormat(kIntermediateRate, destination.channels);
        channelStep_ = WaveConverter::Create(intermediate_, changed);
        refused_ = refused_ || !channelStep_;
    }
    if (!SameWaveFormat(changed, destination)) {
        toDestination_ = WaveConverter::Create(changed, destination);
        refused_ = refused_ || !toDestination_;
    }
    // The result is 1 even when a step was refused; the refusal only makes `Convert` return 0.
    return 1;
}

bool AcmConverter::RunStep(WaveConverter &converter, const WaveFormat &from,
                           const WaveFormat &to, std::vector<uint8_t> &data,
                           std::vector<uint8_t> &leftover)
{
    // The output buffer is the larger of the estimate and the converter's own bound. If the
    // estimate overflows or the bound exceeds the int32 range, the step is abandoned.
    const int64_t estimate = EstimatedOutputSize(from, to, static_cast<int64_t>(data.size()));
    const uint64_t bound = converter.OutputBound(data.size());
    if (estimate < 0 || bound > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
    std::vector<uint8_t> converted(std::max<uint64_t>(static_cast<uint64_t>(estimate), bound));
    const auto result = converter.Convert(data.data(), data.size(), converted.data(),
                                          converted.size());
    if (!result)
        return false;
    // Input bytes past `result->used` become this step's leftover, replacing any earlier leftover,
    // and they are prepended on the next call.
    leftover.assign(data.begin() + static_cast<long>(result->used), data.end());
    converted.resize(result->made);
    data.swap(converted);
    return true;
}

int32_t AcmConverter::Convert(const uint8_t *data, int32_t length)
{
    if (length <= 0 || data == nullptr)
        return 0;
    // `output_` is emptied so that `Fetch` finds nothing ready.
    if (conversionNeeded_ == 0) {
        output_.clear();
        return -1;
    }
    if (refused_)
        return 0;
    try {
        std::vector<uint8_t> work;
        work.reserve(sourceLeftover_.size() + static_cast<size_t>(length));
        Prepend(sourceLeftover_, work);
        work.insert(work.end(), data, data + length);
        if (toIntermediate_ && !RunStep(*toIntermediate_, source_, intermediate_, work,
                                        sourceLeftover_))
            return 0;
        if (channelStep_) {
            const WaveFormat changed = PcmFormat(kIntermediateRate, destination_.channels);
            // Bytes the channel step held back last time go ahead of this call's intermediate
            // data.
            Prepend(stereoLeftover_, work);
            if (!RunStep(*channelStep_, intermediate_, changed, work, stereoLeftover_))
                return 0;
        }
        Prepend(intermediateLeftover_, work);
        if (toDestination_
            && !RunStep(*toDestination_, PcmFormat(kIntermediateRate, destination_.channels),
                        destination_, work, intermediateLeftover_))
            return 0;
        // The byte count must fit the int32 return value.
        if (work.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return 0;
        output_.swap(work);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return static_cast<int32_t>(output_.size());
}

uint64_t AcmConverter::OutputBound(int32_t length) const
{
    // Mirrors the order of `Convert`, adding each step's leftover at the point where `Convert`
    // prepends it.
    uint64_t bytes = sourceLeftover_.size() + static_cast<uint64_t>(std::max(length, 0));
    if (toIntermediate_)
        bytes = toIntermediate_->OutputBound(bytes);
    if (channelStep_)
        bytes = channelStep_->OutputBound(bytes + stereoLeftover_.size());
    bytes += intermediateLeftover_.size();
    if (toDestination_)
        bytes = toDestination_->OutputBound(bytes);
    return bytes;
}

// The output is copied but not consumed, so repeated calls copy the same bytes until the next
// `Convert` replaces them.
int AcmConverter::Fetch(uint8_t *destination, int32_t room) const
{
    if (output_.empty() || destination == nullptr || room <= 0)
        return 0;
    std::memcpy(destination, output_.data(),
                std::min(output_.size(), static_cast<size_t>(room)));
    return 1;
}

} // namespace voxtrel
