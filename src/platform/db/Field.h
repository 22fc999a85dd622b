#pragma once

#include "platform/db/ResultSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace db {

// One value of the current row, read by the column's name. Values arrive as
// the server's text; each reader parses that text. A NULL reads as an empty
// text, zero, or an invalid date/time.
class Field
{
public:
    Field(QString name, ColumnKind kind, Value value);

    const QString &name() const { return m_name; }
    ColumnKind kind() const { return m_kind; }
    bool isNull() const { return !m_value.has_value(); }

    // The server's text, exactly as it came.
    QString asString() const;
    // Dates in the program-wide short date format, decimals with the
    // workstation's decimal separator (no thousands separator, so the text
    // can be typed back), everything else as asString().
    QString asDisplayText() const;
    // Throw Error when the text is not a number; NULL and "" read as 0.
    qint64 asInteger() const;
    double asFloat() const;
    // Invalid when NULL or not a date ("0000-00-00" included).
    QDate asDate() const;
    // Invalid when NULL or outside a day (a TIMEDIFF of 50:00:00 reads as
    // text only; see timeSeconds()).
    QTime asTime() const;
    // Seconds of a TIME value of any length, negative ones included.
    qint64 timeSeconds() const;
    QDateTime asDateTime() const;

private:
    QString m_name;
    ColumnKind m_kind;
    Value m_value;
};

// The date format used whenever a date becomes text and back. Starts as the
// system's short format; the working screens make it "dd/MM/yyyy".
QString shortDateFormat();
void setShortDateFormat(const QString &format);

} // namespace db
