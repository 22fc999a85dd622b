/*
 * Implements a line edit that reads its text as a day/month/year date, with or without slashes.
 * Every text change is read through parse(), and dateChanged is emitted only when that reading
 * differs from the last one emitted, kept in m_shownDate. Leaving the box rewrites a whole date in
 * DisplayFormat. The calendar popup is built on first use and writes the picked date back through
 * setDate, which goes through the same text-change path.
 */
#include "platform/widgets/DateField.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace widgets {

const QString DateField::DisplayFormat = QStringLiteral("dd/MM/yyyy");

namespace {

// Years below this read as no date, so "01/01/0027" parses to an invalid QDate rather than to year
// 27.
constexpr int FirstYear = 1900;

} // namespace

DateField::DateField(QWidget *parent)
    : QLineEdit(parent)
{
    // Digits and slashes only, as many as a date with its slashes has.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    QAction *calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendario->setToolTip(QStringLiteral("Calendário (Alt+Down)"));
    connect(calendario, &QAction::triggered, this, &DateField::showCalendar);
    connect(this, &QLineEdit::textChanged, this, &DateField::textWasChanged);
    // Wide enough for a full date in the current font, plus a fixed margin for the trailing arrow.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
}

QDate DateField::parse(const QString &text)
{
    static const QRegularExpression withSlashes(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    // Without slashes exactly eight digits are needed, so "1012027" reads as no date.
    static const QRegularExpression digitsOnly(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{4})$"));
    const QString typed = text.trimmed();
    QRegularExpressionMatch match = withSlashes.match(typed);
    if (!match.hasMatch())
        match = digitsOnly.match(typed);
    if (!match.hasMatch())
        return {};
    const int year = match.captured(3).toInt();
    // QDate itself refuses impossible days: "31/02/2027" matches the pattern but gives an invalid
    // date.
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    return year >= FirstYear ? date : QDate();
}

QDate DateField::date() const
{
    return parse(text());
}

void DateField::setDate(QDate date)
{
    setText(date.isValid() ? date.toString(DisplayFormat) : QString());
}

void DateField::textWasChanged()
{
    const QDate now = date();
    // m_shownDate starts invalid, so typing a date digit by digit emits nothing until the text
    // first reads as a whole date.
    if (now == m_shownDate)
        return;
    m_shownDate = now;
    Q_EMIT dateChanged(now);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    // A date typed without slashes is shown with them once it is whole;
    // anything else stays as typed, for the screen to refuse.
    const QDate typed = date();
    // Both "1/1/2027" and "01012027" become "01/01/2027"; text already in that form is left alone.
    if (typed.isValid() && text() != typed.toString(DisplayFormat))
        setDate(typed);
    QLineEdit::focusOutEvent(event);
}

void DateField::showCalendar()
{
    // Created once as a child of the box; later calls only reposition and show it.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate picked) {
            setDate(picked);
            m_calendar->hide();
            setFocus();
        });
        // A single click is forwarded to activated, so one click picks a date.
        connect(m_calendar, &QCalendarWidget::clicked, m_calendar, &QCalendarWidget::activated);
    }
    m_calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    m_calendar->adjustSize();
    // Placed under the box's bottom-left corner, in screen coordinates, because a popup is a
    // window of its own.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

} // namespace widgets
