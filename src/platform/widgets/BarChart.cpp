/*
 * Draws a horizontal bar chart with a bold title, right-aligned category names, dotted value
 * gridlines with locale-formatted numbers, and one bar per entry growing from zero. axisFor()
 * turns the bar values into a range that covers zero and every finite value plus a margin, snapped
 * to a step from roundStep(). paint() lays out the title, label column and plot from that range
 * and maps values to x with a linear function. The setters store their value and call update(),
 * and paintEvent() hands the whole widget rectangle to paint().
 */
#include "platform/widgets/BarChart.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

constexpr int MarksWanted = 5;

// Picks the smallest of 1, 2 or 5 times a power of ten that is at least a fifth of the span, so
// the axis gets about five marks. For a span of 37, rough is 7.4 and magnitude 1; the factors 1, 2
// and 5 all fall short, so the step is 10. The span must be positive, and axisFor always passes at
// least 1.
double roundStep(double span)
{
    const double rough = span / MarksWanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= rough)
            return factor * magnitude;
    }
    return 10.0 * magnitude;
}

} // namespace

BarChart::BarChart(QWidget *parent) : QWidget(parent)
{
    // The Base role with auto-fill paints the background before each paintEvent, so paint() only
    // draws the content.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void BarChart::setTitle(const QString &title)
{
    // Each setter only stores its value and schedules a repaint; nothing is drawn synchronously.
    m_title = title;
    update();
}

void BarChart::setBars(const QList<Bar> &bars)
{
    m_bars = bars;
    update();
}

void BarChart::setDecimals(int decimals)
{
    m_decimals = decimals;
    update();
}

BarChart::Axis BarChart::axisFor(const QList<Bar> &bars)
{
    // Both ends start at zero, so the axis always includes zero, and NaN or infinite values are
    // skipped. For values 3 and 40: lowest 0, highest 40, margin 4, highest 44; roundStep(44)
    // gives 10, so the axis runs from 0 to 50 in steps of 10.
    double lowest = 0;
    double highest = 0;
    for (const Bar &bar : bars) {
        if (std::isfinite(bar.value)) {
            lowest = std::min(lowest, bar.value);
            highest = std::max(highest, bar.value);
        }
    }
    // The margin is a tenth of the range but at least 0.5, and it is added only on a side that
    // holds a value, so a chart of positive values starts exactly at zero.
    const double margin = std::max(0.5, (highest - lowest) * 0.1);
    if (lowest < 0)
        lowest -= margin;
    if (highest > 0)
        highest += margin;
    // Every bar at zero (no bar at all) still needs an axis of some width.
    if (highest - lowest < 1)
        highest = lowest + 1;
    const double step = roundStep(highest - lowest);
    // The ends are rounded outward to whole steps so that both of them fall on marks.
    return {std::floor(lowest / step) * step, std::ceil(highest / step) * step, step};
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect());
}

void BarChart::paint(QPainter &painter, const QRectF &area) const
{
    const QLocale numbers = locale();
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    const double gap = line / 2;

    // The save/restore pairs keep the bold title font from reaching the labels and return the
    // caller's painter state unchanged, which matters when the painter is also drawing other
    // content.
    painter.save();
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const QRectF titleArea(area.left(), area.top() + gap, area.width(), QFontMetricsF(titleFont).height());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(titleArea, Qt::AlignHCenter | Qt::AlignVCenter, m_title);
    painter.restore();
    painter.save();

    const Axis scale = axis();
    double labelsWidth = 0;
    for (const Bar &bar : m_bars)
        labelsWidth = std::max(labelsWidth, metrics.horizontalAdvance(bar.label));
    // The names take at most two fifths of the width; longer ones are elided.
    labelsWidth = std::min(labelsWidth + gap, area.width() * 0.4);
    // The plot sits right of the label column and below the title, and its height leaves one line
    // for the axis numbers. Both sizes are clamped to at least 1 so that a tiny area still gives a
    // valid rectangle.
    const QRectF plot(area.left() + labelsWidth + gap, titleArea.bottom() + gap,
                      std::max(1.0, area.width() - labelsWidth - 3 * gap),
                      std::max(1.0, area.bottom() - titleArea.bottom() - 3 * gap - line));
    // Maps an axis value to x linearly: the minimum lands on plot.left() and the maximum on
    // plot.right(). axisFor guarantees that maximum exceeds minimum.
    const auto xOf = [&](double value) {
        return plot.left() + (value - scale.minimum) / (scale.maximum - scale.minimum) * plot.width();
    };

    // The axis' marks and their numbers under the plot.
    const QColor gridColour = palette().color(QPalette::Mid);
    // lround absorbs floating error in the quotient, so 50 / 10 coming out as 4.9999 still counts
    // 5 intervals. The loop then draws marks + 1 lines.
    const int marks = static_cast<int>(std::lround((scale.maximum - scale.minimum) / scale.step));
    for (int mark = 0; mark <= marks; ++mark) {
        const double value = scale.minimum + mark * scale.step;
        const double x = xOf(value);
        painter.setPen(QPen(gridColour, 0, Qt::DotLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(palette().color(QPalette::Text));
        // Values within a millionth of a step of zero print as 0, so error accumulated in minimum
        // + mark * step never shows as a tiny number or -0.
        const QString text = numbers.toString(std::abs(value) < scale.step / 1e6 ? 0.0 : value, 'f', m_decimals);
        const double width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x - width / 2 - 1, plot.bottom() + gap / 2, width + 2, line), Qt::AlignCenter, text);
    }
    painter.setPen(palette().color(QPalette::Text));
    // The zero line is drawn solid over the grid as the baseline that every bar starts from.
    painter.drawLine(QPointF(xOf(0), plot.top()), QPointF(xOf(0), plot.bottom()));

    if (!m_bars.isEmpty()) {
        // Each bar gets an equal band of the plot height and fills 60% of it, with a minimum of
        // one pixel.
        const double band = plot.height() / m_bars.size();
        const double thickness = std::max(1.0, band * 0.6);
        const QColor barColour = palette().color(QPalette::Highlight);
        for (qsizetype i = 0; i < m_bars.size(); ++i) {
            const Bar &bar = m_bars.at(i);
            const double middle = plot.top() + band * (static_cast<double>(i) + 0.5);
            const QRectF label(area.left() + gap, middle - line / 2, labelsWidth - gap, line);
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(bar.label, Qt::ElideRight, label.width()));
            // Non-finite values are drawn as zero. from and to make negative bars extend left of
            // the zero line, and the one-pixel width floor leaves a visible sliver for a value of
            // zero.
            const double value = std::isfinite(bar.value) ? bar.value : 0;
            const double from = xOf(std::min(0.0, value));
            const double to = xOf(std::max(0.0, value));
            painter.fillRect(QRectF(from, middle - thickness / 2, std::max(1.0, to - from), thickness), barColour);
        }
    }
    painter.restore();
}

} // namespace widgets
