#pragma once

#include <QLineEdit>

namespace widgets {

// An edit box for decimal values with a drop-down calculator (the button at
// its right end, or Alt+Down). It takes up to five decimals and shows its
// value in the display format "0.000000" with the workstation's decimal
// separator and no thousands separator, so that its text, with the comma
// turned into a full stop, is a number a statement can use. The full stop of
// the numeric keypad types the workstation's separator.
class CalcEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int Decimals = 5;
    static constexpr int DisplayDecimals = 6;
    static constexpr int MaxIntegerDigits = 12;

    explicit CalcEdit(QWidget *parent = nullptr);

    // 0 while the box is empty; rounded to five decimals.
    double value() const;
    void setValue(double value);
    // Shows a decimal given as text with a full stop ("12.345"), digit for
    // digit: a weight read from a scale never passes through a double. False
    // (and the box unchanged) when it is no plain decimal or has more whole
    // digits than the box takes.
    bool setExactValue(const QString &plainDecimal);

    // Opens the drop-down calculator under the box, starting from the value.
    void showCalculator();

Q_SIGNALS:
    // Every key press, before the box handles it (the screens' key-press handlers).
    void keyPressed(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString displayText(double value) const;
};

} // namespace widgets
