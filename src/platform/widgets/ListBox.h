#pragma once

#include <QListWidget>

namespace widgets {

// A list box of texts as the suite's screens have it: with no entry chosen,
// the first arrow key chooses the first entry.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    // The chosen entry's row; -1 when none is chosen.
    int chosenRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace widgets
