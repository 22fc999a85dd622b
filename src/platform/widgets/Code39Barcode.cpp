/*
 * Turns text into a Code 39 module string and paints it as black bars on white with the caption
 * beneath. code39Modules() frames the text in the '*' start and stop character and looks up each
 * character's nine elements in the table. It expands each element to one or three modules of
 * alternating bar and space, with a one-module space between characters. The widget recomputes the
 * modules whenever the caption is set and draws them centred, at a whole number of pixels per
 * module.
 */
#include "platform/widgets/Code39Barcode.h"

#include <QPainter>

namespace widgets {

namespace {

// Each character's nine elements, bar first, alternating bar and space:
// 'w' wide, 'n' narrow. Every character has exactly three wide elements.
struct Symbol
{
    char character;
    const char *elements;
};

constexpr Symbol Symbols[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
};

// A linear search that returns nullptr for any character missing from the table, lowercase letters
// included; code39Modules treats that as unencodable.
const char *elementsOf(QChar character)
{
    for (const Symbol &symbol : Symbols) {
        if (character == QLatin1Char(symbol.character))
            return symbol.elements;
    }
    return nullptr;
}

constexpr int QuietZone = 10; // modules of white on each side, for the scanner

} // namespace

QString code39Modules(const QString &text)
{
    QString modules;
    const QString framed = QLatin1Char('*') + text + QLatin1Char('*');
    // For the text 'A', there are three framed characters. Each has six narrow and three wide
    // elements, giving 6 + 9 = 15 modules, and two separators are added, for 47 modules in all.
    for (qsizetype i = 0; i < framed.size(); ++i) {
        // '*' is the start and stop character only.
        const char *elements = (i > 0 && i + 1 < framed.size() && framed[i] == QLatin1Char('*'))
            ? nullptr
            : elementsOf(framed[i]);
        // Any unencodable character, or a '*' inside the text, empties the whole result.
        if (!elements)
            return {};
        if (i > 0)
            modules += QLatin1Char('0');
        for (int e = 0; e < 9; ++e) {
            // Even positions are bars ('1') and odd positions spaces ('0'), matching the table's
            // bar-first order.
            const QChar module = e % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0');
            modules += QString(elements[e] == 'w' ? 3 : 1, module);
        }
    }
    return modules;
}

Code39Barcode::Code39Barcode(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Code39Barcode::setCaption(const QString &caption)
{
    m_caption = caption;
    m_modules = code39Modules(caption);
    update();
}

QSize Code39Barcode::sizeHint() const
{
    // The hint is at least 160 pixels wide, or one pixel per module plus both quiet zones if that
    // is wider.
    return {qMax(160, static_cast<int>(m_modules.size()) + 2 * QuietZone), 60};
}

void Code39Barcode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent the widget must paint every pixel itself, hence the white fill. An
    // empty module string leaves a blank white box with no caption.
    painter.fillRect(rect(), Qt::white);
    if (m_modules.isEmpty())
        return;

    const int textHeight = fontMetrics().height();
    // The bars take the height left after one text line and a 2-pixel gap, with a minimum of 1.
    const int barsHeight = qMax(1, height() - textHeight - 2);
    const int totalModules = static_cast<int>(m_modules.size()) + 2 * QuietZone;
    // Whole pixels per module keep every bar the same width for the scanner.
    const int moduleWidth = qMax(1, width() / totalModules);
    // Because the quiet zones count when moduleWidth is chosen, each side margin is at least
    // QuietZone modules wide whenever width() is at least totalModules pixels.
    int x = (width() - static_cast<int>(m_modules.size()) * moduleWidth) / 2;
    for (const QChar module : m_modules) {
        if (module == QLatin1Char('1'))
            painter.fillRect(x, 0, moduleWidth, barsHeight, Qt::black);
        x += moduleWidth;
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, barsHeight + 2, width(), textHeight), Qt::AlignHCenter, m_caption);
}

} // namespace widgets
