#pragma once

#include <QListWidget>

namespace widgets {

// A list box of texts as the suite's screens have it: with no entry chosen,
// the first arrow key chooses the first entry; every key pressed is
// reported before the list handles it, for the screens' key-press handlers
// (a routing on Enter), which run after the screen's own key handling and
// outside of it, so they may open other screens.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    // The chosen entry's row; -1 when none is chosen.
    int chosenRow() const;

Q_SIGNALS:
    void keyPressed(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace widgets
