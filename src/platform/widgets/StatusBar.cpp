#include "platform/widgets/StatusBar.h"

#include <QLabel>

namespace widgets {

namespace {

// Holds the panels side by side at their own widths; panels that do not fit
// are cut off at the right edge instead of being squeezed over each other.
class PanelStrip final : public QWidget
{
public:
    using QWidget::QWidget;

    QSize sizeHint() const override { return {0, 17}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        int left = 0;
        for (QObject *child : children()) {
            if (auto *panel = qobject_cast<QLabel *>(child)) {
                panel->setGeometry(left, 0, panel->width(), height());
                left += panel->width();
            }
        }
    }
};

} // namespace

StatusBar::StatusBar(const QList<int> &widths, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    auto *strip = new PanelStrip(this);
    for (const int width : widths) {
        auto *panel = new QLabel(strip);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->resize(width, panel->height());
        m_panels.append(panel);
    }
    addWidget(strip, 1);
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 0 && index < panelCount())
        m_panels[index]->setText(text);
}

QString StatusBar::panelText(int index) const
{
    return index >= 0 && index < panelCount() ? m_panels[index]->text() : QString();
}

int StatusBar::panelWidth(int index) const
{
    return index >= 0 && index < panelCount() ? m_panels[index]->width() : 0;
}

} // namespace widgets
