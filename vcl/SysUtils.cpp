#include "SysUtils.h"

#include <cstdint>
#include <optional>

Exception::Exception(const QString& message)
    : FMessage(message), FUtf8(message.toUtf8())
{
}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

namespace {

std::optional<unsigned> decimalDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    return std::nullopt;
}

std::optional<unsigned> hexDigit(QChar c)
{
    if (auto d = decimalDigit(c))
        return d;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return std::nullopt;
}

// Reads at least one hexadecimal digit up to the end of the text.
// More than eight significant digits do not fit in 32 bits and fail.
std::optional<int> parseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (QChar c : digits) {
        const auto d = hexDigit(c);
        if (!d || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value * 16 + *d;
    }
    return static_cast<std::int32_t>(value);  // two's complement: $FFFFFFFF is -1
}

// Reads an optional sign and at least one decimal digit up to the end of the text.
std::optional<int> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    // The magnitude never exceeds 214748364 * 10 + 9, which fits in 32 unsigned bits.
    std::uint32_t magnitude = 0;
    for (QChar c : text) {
        const auto d = decimalDigit(c);
        if (!d || magnitude > 214748364u)
            return std::nullopt;
        magnitude = magnitude * 10 + *d;
    }
    if (negative) {
        if (magnitude > 2147483648u)
            return std::nullopt;
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > 2147483647u)
        return std::nullopt;
    return static_cast<int>(magnitude);
}

std::optional<int> parseInteger(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);

    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return parseHex(text.mid(2));
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return parseHex(text.mid(1));
    return parseDecimal(text);
}

} // namespace

int StrToInt(const QString& text)
{
    if (const auto value = parseInteger(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString IntToStr(int value)
{
    return QString::number(value);
}
