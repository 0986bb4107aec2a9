/*
 * Converts between Qt strings and GBK or GB18030 bytes through iconv, keeping opened converters
 * per thread so many small conversions skip iconv_open. convert() runs a whole buffer and yields
 * nothing on any invalid or unconvertible input, and the Encode and Decode functions pass that on.
 * DecodeTextFile prefers UTF-8 and falls back to GBK.
 */
#include "core/gbk_text.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// This thread's converters, opened once each (a conversion per character is common).
class Converters {
public:
    ~Converters()
    {
        for (const Slot &slot : m_slots)
            iconv_close(slot.converter);
    }
    // The converter in its initial state; (iconv_t)-1 when there is none.
    iconv_t get(const char *to, const char *from)
    {
        for (const Slot &slot : m_slots) {
            if (std::strcmp(slot.to, to) == 0 && std::strcmp(slot.from, from) == 0) {
                // Null arguments reset the cached converter's shift state, so a conversion that
                // stopped halfway leaves nothing behind for the next one.
                iconv(slot.converter, nullptr, nullptr, nullptr, nullptr);
                return slot.converter;
            }
        }
        const iconv_t converter = iconv_open(to, from);
        // Only an opened converter is kept; a failed open is attempted again on the next call.
        if (converter != reinterpret_cast<iconv_t>(-1))
            m_slots.push_back({to, from, converter});
        return converter;
    }

private:
    struct Slot {
        const char *to;
        const char *from;
        iconv_t converter;
    };
    std::vector<Slot> m_slots;
};

// Runs one whole conversion; nothing on any invalid or unconvertible input.
std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &input)
{
    thread_local Converters converters;
    const iconv_t converter = converters.get(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Twice the input plus a margin; the loop below doubles it whenever iconv reports a full
    // output buffer.
    QByteArray output(input.size() * 2 + 16, Qt::Uninitialized);
    QByteArray source = input;
    char *in = source.data();
    size_t inLeft = static_cast<size_t>(source.size());
    char *out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            continue;
        // Any error other than a full output buffer, such as an invalid or incomplete sequence,
        // fails the whole conversion.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        // Resizing may move the buffer, so the write position is kept as an offset and rebuilt
        // from the new data pointer.
        const qsizetype written = out - output.data();
        output.resize(output.size() * 2);
        out = output.data() + written;
        outLeft = static_cast<size_t>(output.size() - written);
    }
    if (!ok)
        return std::nullopt;
    // Drops the unused tail of the buffer.
    output.truncate(out - output.data());
    return output;
}

} // namespace

std::optional<QByteArray> EncodeGbk(const QString &text)
{
    return convert("GBK", "UTF-8", text.toUtf8());
}

std::optional<QString> DecodeGbk(const QByteArray &bytes)
{
    const std::optional<QByteArray> utf8 = convert("UTF-8", "GBK", bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

QString DecodeTextFile(const QByteArray &bytes)
{
    QByteArray content = bytes;
    // The byte-order mark is removed so it is not decoded as a character at the start of the text.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(content);
    // The stateless decoder reports invalid bytes through hasError, which is what sends the bytes
    // to GBK instead.
    if (!decoder.hasError())
        return text;
    const std::optional<QString> gbk = DecodeGbk(content);
    // Bytes that are neither valid UTF-8 nor GBK are read as UTF-8 with replacement characters, so
    // a text always results.
    return gbk ? *gbk : QString::fromUtf8(content);
}

QByteArray EncodeGb18030(const QString &text)
{
    // Every character has a GB18030 form; a lone surrogate reaches it as U+FFFD.
    return convert("GB18030", "UTF-8", text.toUtf8()).value_or(QByteArray());
}

std::optional<QString> DecodeGb18030(const QByteArray &bytes)
{
    const std::optional<QByteArray> utf8 = convert("UTF-8", "GB18030", bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}
