#include "platform/widgets/HintSettings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>

namespace widgets {

namespace {

int g_wakeUpDelayMs = 700;
int g_displayTimeMs = 10000;

// Qt takes the delay before a hint from the style.
class HintStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return g_wakeUpDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt picks how long a hint stays from its length; the program wants one time.
class HintTimer final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->toolTip().isEmpty())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), g_displayTimeMs);
        return true;
    }
};

} // namespace

void setHintStyle(const QColor &background, int wakeUpDelayMs, int displayTimeMs)
{
    g_wakeUpDelayMs = wakeUpDelayMs;
    g_displayTimeMs = displayTimeMs;

    static QPointer<QObject> timer;
    if (!timer) {
        // A proxy of a fresh copy of the current style: the application owns
        // and deletes the style it replaces.
        QApplication::setStyle(new HintStyle(QApplication::style()->name()));
        timer = new HintTimer(qApp);
        qApp->installEventFilter(timer);
    }
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

int hintWakeUpDelay()
{
    return g_wakeUpDelayMs;
}

int hintDisplayTime()
{
    return g_displayTimeMs;
}

} // namespace widgets
