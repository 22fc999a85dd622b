#pragma once

#include <QCheckBox>

namespace db {
class DataSet;
}

namespace widgets {

class DbFieldLink;

// A check box bound to a column of a data set: checked when the column holds
// the checked value (letter case aside), unchecked otherwise. Clicking it
// begins editing the row and writes the checked or unchecked value at once.
// The suite's flags are "S" and "N", the values it starts with.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);
    // As a form file creates it; the caption comes from the form.
    explicit DbCheckBox(QWidget *parent);

    void bind(db::DataSet *dataSet, const QString &fieldName);
    void setValues(const QString &checked, const QString &unchecked);

protected:
    // The user's click: the data set decides, and the box shows what it holds.
    void nextCheckState() override;

private:
    void showField();

    DbFieldLink *m_link;
    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
};

} // namespace widgets
