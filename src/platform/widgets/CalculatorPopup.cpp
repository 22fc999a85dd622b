/*
 * Wraps a Calculator in a popup frame with a label as its display and a grid of tool buttons.
 * Every on-screen key and every recognised keyboard key goes through press(), which maps the
 * caption to a Calculator call and refreshes the display. accept() finishes the calculation and
 * emits accepted() with the result, then closes the popup. Because WA_DeleteOnClose is set,
 * closing also deletes it. The buttons never take focus, so typed keys keep arriving at the
 * frame's keyPressEvent.
 */
#include "platform/widgets/CalculatorPopup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {
const QString Backspace = QStringLiteral("←");
}

CalculatorPopup::CalculatorPopup(double start, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_calculator(start)
    , m_display(new QLabel(this))
{
    // Every close deletes the popup, whether by OK, Esc or a click outside it, so each showing
    // needs a new instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Plain text keeps the display from interpreting anything as markup.
    m_display->setTextFormat(Qt::PlainText);
    m_display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_display->setMinimumHeight(24);

    // The separator key's caption is the locale's decimal point, which press() recognises along
    // with '.' and ','.
    const QString separator = QLocale().decimalPoint();
    const QList<QStringList> rows{
        {QStringLiteral("C"), Backspace, QStringLiteral("/"), QStringLiteral("*")},
        {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("-")},
        {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("+")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("=")},
        {QStringLiteral("0"), separator, QStringLiteral("OK")},
    };
    auto *keys = new QGridLayout;
    keys->setSpacing(2);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const QString caption = rows[row][column];
            auto *key = new QToolButton(this);
            key->setText(caption);
            // Buttons without focus leave keyboard focus on the frame, so typed keys reach
            // keyPressEvent.
            key->setFocusPolicy(Qt::NoFocus);
            key->setMinimumSize(32, 26);
            key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // caption is captured by value, so each button presses its own key.
            connect(key, &QToolButton::clicked, this, [this, caption] { press(caption); });
            // OK takes the last two places of the bottom row.
            keys->addWidget(key, row, column, 1, caption == QLatin1String("OK") ? 2 : 1);
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_display);
    layout->addLayout(keys);
    refresh();
}

void CalculatorPopup::press(const QString &key)
{
    // A single-digit caption goes to digit(), and other captions fall through to the later checks.
    // An unknown caption changes nothing but still refreshes the display.
    if (key.size() == 1 && key.at(0).isDigit())
        m_calculator.digit(key.at(0).digitValue());
    else if (key == QLocale().decimalPoint() || key == QLatin1String(".") || key == QLatin1String(","))
        m_calculator.decimalPoint();
    else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*")
             || key == QLatin1String("/"))
        m_calculator.operation(key.at(0));
    else if (key == QLatin1String("="))
        m_calculator.equals();
    else if (key == QLatin1String("C"))
        m_calculator.clear();
    else if (key == Backspace)
        m_calculator.backspace();
    else if (key == QLatin1String("OK"))
        return accept();
    refresh();
}

void CalculatorPopup::accept()
{
    // equals() completes any pending operation before the value is handed out. On a division by
    // zero the popup stays open and shows the error instead of emitting.
    m_calculator.equals();
    if (m_calculator.failed()) {
        refresh();
        return;
    }
    Q_EMIT accepted(m_calculator.value());
    close();
}

void CalculatorPopup::refresh()
{
    m_display->setText(m_calculator.displayText(QLocale()));
}

void CalculatorPopup::keyPressEvent(QKeyEvent *event)
{
    // Enter accepts, Esc closes without emitting, and Backspace and Delete act as the ← and C
    // keys.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Backspace:
        press(Backspace);
        return;
    case Qt::Key_Delete:
        press(QStringLiteral("C"));
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Only these single characters are pressed, so a typed '.' or ',' reaches decimalPoint().
    // Every other key goes to the frame's default handling.
    if (typed.size() == 1 && QStringLiteral("0123456789.,+-*/=").contains(typed)) {
        press(typed);
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace widgets
