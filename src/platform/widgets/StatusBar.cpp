#include "platform/widgets/StatusBar.h"

#include <QLabel>

namespace widgets {

StatusBar::StatusBar(const QList<int> &widths, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (const int width : widths) {
        auto *panel = new QLabel(this);
        panel->setFixedWidth(width);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        addWidget(panel);
        m_panels.append(panel);
    }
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
