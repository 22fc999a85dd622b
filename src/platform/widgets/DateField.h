#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace widgets {

// A date typed the Brazilian way: day, month and a four-digit year, with the
// slashes ("01/01/2027", "1/1/2027") or without them ("01012027"). Whatever
// is typed stays as typed until it reads as a whole date: the box never
// turns a half-typed date into another one, and date() says when the text
// is no date, so the screen can refuse it by name. Alt+Down (or the arrow
// at the right) opens a calendar.
class DateField : public QLineEdit
{
    Q_OBJECT

public:
    // The format the box shows a date in.
    static const QString DisplayFormat;

    explicit DateField(QWidget *parent = nullptr);

    // The date the text reads as; invalid while it reads as none.
    QDate date() const;
    void setDate(QDate date);

    // How a typed text reads: invalid unless it is a whole date of a year
    // from 1900 on.
    static QDate parse(const QString &text);

Q_SIGNALS:
    // The date the text reads as changed (invalid: the text is no date).
    void dateChanged(QDate date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showCalendar();
    void textWasChanged();

    QCalendarWidget *m_calendar = nullptr;
    QDate m_shownDate;
};

} // namespace widgets
