/*
 * Lays out QLabel panels left to right by absolute geometry inside a frame of fixed height, with
 * m_totalWidth holding the x where the next panel starts. The three string properties let a form
 * rebuild the panels from their widths, then mark image slots, then fill texts; setPanelWidths
 * discards every existing panel, so it must come first. Image panels stay empty and dark, and the
 * text setters skip them.
 */
#include "platform/widgets/StatusBar.h"

#include <QLabel>
#include <QStringList>

namespace widgets {

StatusBar::StatusBar(QWidget *parent)
    : QFrame(parent)
{
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

StatusBar::StatusBar(const QList<int> &widths, QWidget *parent)
    : StatusBar(parent)
{
    for (const int width : widths)
        addPanel(width);
}

int StatusBar::addPanel(int width, const QString &text, PanelKind kind)
{
    // An image panel never receives the given text.
    auto *label = new QLabel(kind == PanelKind::Text ? text : QString(), this);
    // Names run panel1, panel2 and so on, by position at creation.
    label->setObjectName(QStringLiteral("panel%1").arg(m_panels.size() + 1));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(2);
    // Plain text keeps database or user text from being read as HTML.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(m_totalWidth, 0, width, Height);
    label->show();
    // The panel is added as Text and then passed to setKind, which applies the image styling.
    m_panels.append(Panel {label, PanelKind::Text});
    setKind(static_cast<int>(m_panels.size()) - 1, kind);
    m_totalWidth += width;
    // The size hint grows with each panel, so layouts are told to ask for it again.
    updateGeometry();
    return static_cast<int>(m_panels.size()) - 1;
}

QString StatusBar::panelWidths() const
{
    QStringList widths;
    for (const Panel &panel : m_panels)
        widths.append(QString::number(panel.label->width()));
    return widths.join(QLatin1Char(','));
}

void StatusBar::setPanelWidths(const QString &widths)
{
    for (const Panel &panel : std::as_const(m_panels))
        delete panel.label;
    m_panels.clear();
    m_totalWidth = 0;
    for (const QString &width : widths.split(QLatin1Char(','), Qt::SkipEmptyParts))
        addPanel(width.trimmed().toInt());
    updateGeometry();
}

void StatusBar::setKind(int index, PanelKind kind)
{
    Panel &panel = m_panels[index];
    panel.kind = kind;
    if (kind == PanelKind::Image) {
        panel.label->clear();
        panel.label->setAutoFillBackground(true);
        panel.label->setBackgroundRole(QPalette::Dark);
    }
}

QString StatusBar::imagePanels() const
{
    QStringList numbers;
    for (int i = 0; i < m_panels.size(); ++i) {
        if (m_panels.at(i).kind == PanelKind::Image)
            numbers.append(QString::number(i + 1));
    }
    return numbers.join(QLatin1Char(','));
}

void StatusBar::setImagePanels(const QString &numbers)
{
    for (const QString &number : numbers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A number outside 1 to panelCount, or a non-number (parsed as 0), is skipped.
        const int index = number.trimmed().toInt() - 1;
        if (index >= 0 && index < m_panels.size())
            setKind(index, PanelKind::Image);
    }
}

QStringList StatusBar::panelTexts() const
{
    QStringList texts;
    for (const Panel &panel : m_panels)
        texts.append(panel.label->text());
    return texts;
}

void StatusBar::setPanelTexts(const QStringList &texts)
{
    // Texts beyond the panel count are dropped, and image panels ignore theirs.
    for (int i = 0; i < texts.size() && i < m_panels.size(); ++i)
        setPanelText(i, texts.at(i));
}

QString StatusBar::panelText(int index) const
{
    if (index < 0 || index >= m_panels.size())
        return {};
    return m_panels.at(index).label->text();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= m_panels.size())
        return;
    if (m_panels.at(index).kind == PanelKind::Text)
        m_panels.at(index).label->setText(text);
}

int StatusBar::panelWidth(int index) const
{
    return m_panels.at(index).label->width();
}

StatusBar::PanelKind StatusBar::panelKind(int index) const
{
    return m_panels.at(index).kind;
}

QSize StatusBar::sizeHint() const
{
    // The preferred width is the sum of the panel widths.
    return QSize(m_totalWidth, Height);
}

QSize StatusBar::minimumSizeHint() const
{
    // The panels are cut off at the window's edge: they never widen it.
    return QSize(0, Height);
}

} // namespace widgets
