#pragma once

#include "platform/widgets/Calculator.h"

#include <QFrame>

class QLabel;

namespace widgets {

// The drop-down calculator of a calculator edit: keys on screen and on the
// keyboard; OK (or Enter) hands the result back, Esc drops it.
class CalculatorPopup : public QFrame
{
    Q_OBJECT

public:
    explicit CalculatorPopup(double start, QWidget *parent = nullptr);

    const Calculator &calculator() const { return m_calculator; }
    // The key captions, for tests and screenshots: "0"-"9", the separator,
    // "+", "-", "*", "/", "=", "C", "←", "OK".
    void press(const QString &key);

Q_SIGNALS:
    void accepted(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void accept();

    Calculator m_calculator;
    QLabel *m_display;
};

} // namespace widgets
