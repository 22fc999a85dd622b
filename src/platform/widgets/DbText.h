#pragma once

#include <QLabel>

namespace db {
class DataSet;
}

namespace widgets {

class DbFieldLink;

// A read-only text showing a column of a data set's current row, as typed
// (never read as markup); empty while the data set is closed.
class DbText : public QLabel
{
    Q_OBJECT

public:
    explicit DbText(QWidget *parent = nullptr);

    void bind(db::DataSet *dataSet, const QString &fieldName);

private:
    void showField();

    DbFieldLink *m_link;
};

} // namespace widgets
