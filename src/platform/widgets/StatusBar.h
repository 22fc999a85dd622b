#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;

namespace widgets {

// A status bar of fixed-width panels side by side, as the suite's screens
// have it: a panel keeps its width whatever its text, and panels that reach
// past the window's edge are cut off there instead of widening the window.
class StatusBar : public QFrame
{
    Q_OBJECT
    // The text panels' widths, comma-separated ("80,150,250"), as a form
    // designer sets them; setting it replaces every panel.
    Q_PROPERTY(QString panelWidths READ panelWidths WRITE setPanelWidths)
    // The panels that are image slots, by number from 1 ("2,5"), and the
    // panels' texts in order: a form sets them after the widths.
    Q_PROPERTY(QString imagePanels READ imagePanels WRITE setImagePanels)
    Q_PROPERTY(QStringList panelTexts READ panelTexts WRITE setPanelTexts)

public:
    // An image slot is a dark, empty panel (the bar has no pictures to show).
    enum class PanelKind { Text, Image };

    static constexpr int Height = 19;

    explicit StatusBar(QWidget *parent = nullptr);
    // Text panels of these widths, empty.
    explicit StatusBar(const QList<int> &widths, QWidget *parent = nullptr);

    // Adds a panel at the right of the others; returns its index (from 0).
    int addPanel(int width, const QString &text = {}, PanelKind kind = PanelKind::Text);

    QString panelWidths() const;
    void setPanelWidths(const QString &widths);
    QString imagePanels() const;
    void setImagePanels(const QString &numbers);
    QStringList panelTexts() const;
    void setPanelTexts(const QStringList &texts);

    int panelCount() const { return static_cast<int>(m_panels.size()); }
    // Empty for an index that names no panel.
    QString panelText(int index) const;
    // Ignored for an image slot or an index that names no panel.
    void setPanelText(int index, const QString &text);
    int panelWidth(int index) const;
    PanelKind panelKind(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void setKind(int index, PanelKind kind);

    struct Panel
    {
        QLabel *label;
        PanelKind kind;
    };

    QList<Panel> m_panels;
    int m_totalWidth = 0;
};

} // namespace widgets
