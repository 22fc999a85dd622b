#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

namespace widgets {

// A status bar of fixed-width text panels, left to right (index 0 first).
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(const QList<int> &widths, QWidget *parent = nullptr);

    void setPanelText(int index, const QString &text);
    // Empty for an index that names no panel.
    QString panelText(int index) const;
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    int panelWidth(int index) const;

private:
    QList<QLabel *> m_panels;
};

} // namespace widgets
