#pragma once

#include <QString>
#include <QWidget>

namespace widgets {

// The modules of a Code 39 symbol for text, start and stop characters
// included: '1' a black module, '0' a white one. A narrow element is one
// module, a wide one three; one narrow space separates the characters.
// Empty when the text holds a character that Code 39 cannot encode.
QString code39Modules(const QString &text);

// A Code 39 bar code picture with its caption printed under the bars, for
// labels and for scanners held against the screen.
class Code39Barcode : public QWidget
{
    Q_OBJECT

public:
    explicit Code39Barcode(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QString m_modules;
};

} // namespace widgets
