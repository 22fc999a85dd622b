#pragma once

#include <QListWidget>

namespace widgets {

// A list box of texts as the suite's screens have it: with no entry chosen,
// the first arrow key chooses the first entry. Entries are chosen with the
// arrows (or the mouse) only: typed characters choose nothing, so that a bar
// code read into the list cannot pick an entry by its first characters.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    // The chosen entry's row; -1 when none is chosen.
    int chosenRow() const;

    void keyboardSearch(const QString &search) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace widgets
