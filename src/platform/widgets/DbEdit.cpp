#include "platform/widgets/DbEdit.h"

#include "platform/widgets/DbFieldLink.h"

#include <QKeyEvent>
#include <QValidator>

namespace widgets {

namespace {

// Turns letters into capitals as they are typed or pasted.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new DbFieldLink(this))
{
    connect(m_link, &DbFieldLink::refresh, this, &DbEdit::showField);
    connect(m_link, &DbFieldLink::updatingRecord, this, &DbEdit::writeField);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
    showField();
}

void DbEdit::bind(db::DataSet *dataSet, const QString &fieldName)
{
    m_link->bind(dataSet, fieldName);
}

db::DataSet *DbEdit::dataSet() const
{
    return m_link->dataSet();
}

QString DbEdit::fieldName() const
{
    return m_link->fieldName();
}

void DbEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
    showField();
}

void DbEdit::showField()
{
    m_typed = false;
    const db::EditMask mask = m_link->editMask();
    QString qtMask = mask.inputMask();
    if (!qtMask.isEmpty() && m_charCase == CharCase::Upper)
        qtMask.prepend(QLatin1Char('>'));
    if (inputMask() != qtMask)
        setInputMask(qtMask);
    // A mask converts case itself; without one the validator does.
    const bool upper = m_charCase == CharCase::Upper && mask.isEmpty();
    if (upper && !validator())
        setValidator(new UpperCaseValidator(this));
    else if (!upper && validator())
        setValidator(nullptr);

    // Decimals show with the workstation's separator; the data set turns a
    // typed comma back into the statement's full stop.
    const db::Field field = m_link->field();
    const bool decimal = field.kind() == db::ColumnKind::Decimal || field.kind() == db::ColumnKind::Float;
    if (!mask.isEmpty())
        setText(mask.displayFromValue(field.asString()));
    else
        setText(decimal ? field.asDisplayText() : field.asString());
    setReadOnly(!m_link->isActive());
}

void DbEdit::userEdited()
{
    if (m_typed)
        return;
    if (!m_link->edit()) {
        showField();
        return;
    }
    m_typed = true;
}

void DbEdit::writeField()
{
    if (!m_typed)
        return;
    const db::EditMask mask = m_link->editMask();
    const QString value = mask.isEmpty() ? text() : mask.valueFromDisplay(displayText());
    m_typed = false;
    // Entering and leaving an empty box does not turn a NULL into an empty text.
    if (value.isEmpty() && m_link->field().isNull())
        return;
    if (!m_link->write(value))
        showField();
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    writeField();
    QLineEdit::focusOutEvent(event);
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        writeField();
    QLineEdit::keyPressEvent(event);
}

} // namespace widgets
