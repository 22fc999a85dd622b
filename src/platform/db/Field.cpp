/*
 * Reads one row value, kept as the server's text or absent for NULL, as a string, a number, a date
 * or a time, parsing the text anew on each read. NULL gives an empty, zero or invalid result.
 * Display text depends on the column kind and on a process-wide short date format, held in a
 * function-local static that setShortDateFormat() overwrites.
 */
#include "platform/db/Field.h"

#include "platform/db/Error.h"

#include <QLocale>

#include <cmath>

namespace db {

namespace {

// The static is filled once from the system locale on first use. setShortDateFormat() assigns
// through this reference, so every later reader sees the new format.
QString &programShortDateFormat()
{
    static QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    return format;
}

[[noreturn]] void notANumber(const QString &name, const QString &text)
{
    throw Error(ErrorCode::NoSuchField,
                QStringLiteral("O valor '%1' do campo %2 não é um número válido").arg(text, name));
}

} // namespace

QString shortDateFormat()
{
    return programShortDateFormat();
}

void setShortDateFormat(const QString &format)
{
    programShortDateFormat() = format;
}

Field::Field(QString name, ColumnKind kind, Value value)
    : m_name(std::move(name))
    , m_kind(kind)
    , m_value(std::move(value))
{
}

QString Field::asString() const
{
    return m_value.value_or(QString());
}

QString Field::asDisplayText() const
{
    if (isNull())
        return {};
    switch (m_kind) {
    case ColumnKind::Date: {
        const QDate date = asDate();
        // A text that does not parse as a date, such as "0000-00-00", is shown exactly as stored.
        return date.isValid() ? date.toString(shortDateFormat()) : *m_value;
    }
    case ColumnKind::DateTime: {
        const QDateTime moment = asDateTime();
        if (!moment.isValid())
            return *m_value;
        QString text = moment.date().toString(shortDateFormat());
        // A value at 00:00:00 shows only its date.
        if (moment.time() != QTime(0, 0))
            text += QLatin1Char(' ') + moment.time().toString(QStringLiteral("hh:mm:ss"));
        return text;
    }
    case ColumnKind::Decimal:
    case ColumnKind::Float: {
        // The server writes "10.000"; a Brazilian workstation reads that as
        // ten thousand.
        QString text = *m_value;
        return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    default:
        return *m_value;
    }
}

// Empty or NULL gives 0. Whole numbers parse directly. Other text goes through double and rounds
// half away from zero, so "2.5" gives 3 and "-2.5" gives -3. "abc" or "inf" throws.
qint64 Field::asInteger() const
{
    const QString text = asString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        notANumber(m_name, text);
    return static_cast<qint64>(std::llround(number));
}

double Field::asFloat() const
{
    const QString text = asString().trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        notANumber(m_name, text);
    return number;
}

QDate Field::asDate() const
{
    if (isNull())
        return {};
    // Only the first 10 characters are read, so a DATETIME text also gives its date.
    return QDate::fromString(m_value->left(10), QStringLiteral("yyyy-MM-dd"));
}

QTime Field::asTime() const
{
    if (isNull())
        return {};
    // For a DATETIME text, the part after the space at index 10 is used. Only 8 characters are
    // parsed, so "50:00:00" fails the hour range and gives an invalid time.
    const QString text = m_value->size() > 10 && m_value->at(10) == QLatin1Char(' ') ? m_value->mid(11) : *m_value;
    QTime time = QTime::fromString(text.left(8), QStringLiteral("hh:mm:ss"));
    return time;
}

// The sign is taken off and the fraction after '.' is dropped, then each colon part is folded in
// base 60. For "-50:00:00.5", the parts 50, 00, 00 give 50, then 3000, then 180000, and the result
// is -180000.
qint64 Field::timeSeconds() const
{
    if (isNull())
        return 0;
    QString text = m_value->trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const QStringList parts = text.section(QLatin1Char('.'), 0, 0).split(QLatin1Char(':'));
    qint64 seconds = 0;
    for (const QString &part : parts)
        seconds = seconds * 60 + part.toLongLong();
    return negative ? -seconds : seconds;
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    const QString text = *m_value;
    // Text of 10 characters or fewer is a date at midnight. Longer text is cut to 19 characters,
    // so fractional seconds are dropped.
    if (text.size() <= 10)
        return QDateTime(asDate(), QTime(0, 0));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace db
