#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QWidget>

class QPainter;

namespace widgets {

// A chart of lying bars, one per category, drawn with Qt's own painting: a
// title, the categories' names beside their bars, and a value axis with
// round steps in the given locale's numbers. The same drawing serves the
// screen (the widget) and any other paint device (paint(), for a PDF page).
// Names are drawn as plain text: nothing in them is taken for markup.
class BarChart : public QWidget
{
    Q_OBJECT

public:
    struct Bar
    {
        QString label;
        double value = 0;
    };

    // The value axis: its ends and the distance between its marks.
    struct Axis
    {
        double minimum = 0;
        double maximum = 1;
        double step = 1;
    };

    explicit BarChart(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    // Top to bottom.
    void setBars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return m_bars; }
    Axis axis() const { return axisFor(m_bars); }
    void setDecimals(int decimals);

    // Draws the chart into the rectangle, on any device.
    void paint(QPainter &painter, const QRectF &area) const;

    // The axis that holds every value and zero, widened by a margin, in
    // steps of 1, 2 or 5 times a power of ten.
    static Axis axisFor(const QList<Bar> &bars);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QList<Bar> m_bars;
    int m_decimals = 2;
};

} // namespace widgets
