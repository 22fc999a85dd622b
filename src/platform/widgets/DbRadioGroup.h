#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace db {
class DataSet;
}

namespace widgets {

class DbFieldLink;

// A titled group of radio buttons bound to a column of a data set: each
// button stands for one value; the button whose value the column holds is
// checked (none when it holds another). Choosing a button begins editing the
// row and writes its value at once.
//
//     rgMateria = new widgets::DbRadioGroup(QStringLiteral("TIPO DE PRODUTO 2:"), this);
//     rgMateria->addItem(QStringLiteral("MATÉRIA-PRIMA"), QStringLiteral("S"));
//     rgMateria->addItem(QStringLiteral("PRODUTO FINAL"), QStringLiteral("N"));
//     rgMateria->bind(tblPreco, QStringLiteral("materiaprima"));
class DbRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit DbRadioGroup(const QString &title, QWidget *parent = nullptr);

    void bind(db::DataSet *dataSet, const QString &fieldName);
    void addItem(const QString &caption, const QString &value);

    // The checked button's position; -1 when none is checked.
    int itemIndex() const;
    QRadioButton *button(int index) const;

private:
    void showField();
    void chosen(int index);

    DbFieldLink *m_link;
    QButtonGroup *m_group;
    QVBoxLayout *m_layout;
    QStringList m_values;
};

} // namespace widgets
