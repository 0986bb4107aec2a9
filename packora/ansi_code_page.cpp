#include "packora/ansi_code_page.h"

#include <QList>

#include <cerrno>
#include <iconv.h>

namespace packora {

namespace {

constexpr const char* kAnsiCodePage = "CP936";

// One iconv conversion, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid()) {
            iconv_close(m_handle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts one piece; false when the piece cannot be converted.
    bool convert(const char* input, size_t inputLength, QByteArray& output)
    {
        char buffer[16];
        char* in = const_cast<char*>(input);
        size_t inLeft = inputLength;
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof(buffer);
            const size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<qsizetype>(sizeof(buffer) - outLeft));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
                return false;
            }
        }
        return true;
    }

private:
    iconv_t m_handle;
};

}  // namespace

QByteArray toAnsiCodePage(const QString& text)
{
    Converter converter(kAnsiCodePage, "UTF-32LE");
    QByteArray result;
    // Character by character, so that one the code page lacks becomes a single '?'.
    for (const char32_t codePoint : text.toUcs4()) {
        const char bytes[4] = {
            static_cast<char>(codePoint & 0xFF),
            static_cast<char>((codePoint >> 8) & 0xFF),
            static_cast<char>((codePoint >> 16) & 0xFF),
            static_cast<char>((codePoint >> 24) & 0xFF),
        };
        QByteArray converted;
        if (converter.valid() && converter.convert(bytes, sizeof(bytes), converted)) {
            result.append(converted);
        } else {
            result.append('?');
        }
    }
    return result;
}

QString fromAnsiCodePage(const QByteArray& bytes)
{
    Converter converter("UTF-8", kAnsiCodePage);
    QByteArray utf8;
    if (!converter.valid() || !converter.convert(bytes.constData(), bytes.size(), utf8)) {
        // Not valid code-page text: keep what can be read rather than nothing.
        return QString::fromLatin1(bytes);
    }
    return QString::fromUtf8(utf8);
}

}  // namespace packora
