#pragma once

#include <QLineEdit>

namespace db {
class DataSet;
}

namespace widgets {

class DbFieldLink;

// An edit box bound to a column of a data set.
//
// It shows the current row's value, through the column's edit mask when the
// data set gives it one (the telephone mask shows an empty box as
// (__)_____-____ and keeps a typed number with its brackets and dash). Typing
// while the data set browses begins editing the row; what was typed is
// written into the column when the box is left, on Enter, and before the row
// is posted. With upper case on, letters become capitals as they are typed.
// The box is read-only while the data set is closed.
class DbEdit : public QLineEdit
{
    Q_OBJECT
    // Set from a form as the text "Upper" or "Normal".
    Q_PROPERTY(CharCase charCase READ charCase WRITE setCharCase)

public:
    enum class CharCase { Normal, Upper };
    Q_ENUM(CharCase)

    explicit DbEdit(QWidget *parent = nullptr);

    void bind(db::DataSet *dataSet, const QString &fieldName);
    db::DataSet *dataSet() const;
    QString fieldName() const;

    void setCharCase(CharCase charCase);
    CharCase charCase() const { return m_charCase; }

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showField();
    void userEdited();
    void writeField();

    DbFieldLink *m_link;
    CharCase m_charCase = CharCase::Normal;
    bool m_typed = false; // typed since the column was last shown
};

} // namespace widgets
