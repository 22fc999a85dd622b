#pragma once

#include <QLineEdit>

namespace widgets {

// An edit box for whole numbers (bar codes, filter codes): only digits can
// be typed or pasted, and the value is shown in the display format "0" once
// the box loses the focus (no leading zeros; "0" when emptied).
class NumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Digits that fit a 64-bit value: what the box takes unless told otherwise.
    static constexpr int MaxDigits = 18;
    // For a box whose screen checks the length itself (a bar code): nothing
    // typed or scanned is dropped.
    static constexpr int AnyNumberOfDigits = 0;

    explicit NumericEdit(QWidget *parent = nullptr);

    // Digits beyond the limit are dropped as they are typed.
    void setMaxDigits(int digits);

    // 0 while the box is empty, and for a text beyond a 64-bit value.
    qint64 value() const;
    void setValue(qint64 value);

Q_SIGNALS:
    // Every key press, before the box handles it (the screens' key-press handlers).
    void keyPressed(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace widgets
