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
//
// A form file gives the captions and the values as its properties items and
// values instead of addItem.
class DbRadioGroup : public QGroupBox
{
    Q_OBJECT
    // The buttons' captions and, in the same order, the values they stand
    // for, as a form designer sets them; setting the captions replaces every
    // button.
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(QStringList values READ values WRITE setValues)

public:
    explicit DbRadioGroup(const QString &title, QWidget *parent = nullptr);
    // As a form file creates it; title, captions and values come from the form.
    explicit DbRadioGroup(QWidget *parent);

    void bind(db::DataSet *dataSet, const QString &fieldName);
    void addItem(const QString &caption, const QString &value);

    QStringList items() const;
    void setItems(const QStringList &captions);
    QStringList values() const { return m_values; }
    void setValues(const QStringList &values);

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
