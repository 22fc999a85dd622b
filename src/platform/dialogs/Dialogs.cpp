/*
 * Routes message boxes, input dialogs, save dialogs and modal runs through functions that, while a
 * TestSeam is installed in g_seam, record each request in the seam's lists and answer from its
 * queues instead of opening a window. Without a seam they build the Qt dialog, turn the suite's
 * carriage-return line breaks into newlines and show stored text as plain text. reportError picks
 * the message from the exception's type, writes it to the support log and shows it through
 * message, so a test sees error reports in the seam as well.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/db/Error.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

namespace {

// The installed seam; only TestSeam's constructor and destructor set or clear it.
TestSeam *g_seam = nullptr;

// What a seam with no queued answer returns: Ok for an OK box, No for the yes/no kinds, and Cancel
// for OkCancel and YesNoCancel.
Answer unansweredDefault(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// Any button other than Yes, No or Cancel, Ok included, reads as Ok.
Answer fromQt(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

QString displayText(const QString &text)
{
    // The suite's texts break lines with a lone carriage return.
    QString shown = text;
    // The CRLF pair is replaced first, so "A\r\nB" gives one line break; replacing the lone
    // carriage returns first would give "A\n\nB".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString errorText(const std::exception &error)
{
    // Checked in this order: the database error's user message, then the missing setting's
    // message, else what() read as UTF-8.
    if (const auto *dbError = dynamic_cast<const db::Error *>(&error))
        return dbError->userMessage();
    if (const auto *missing = dynamic_cast<const workstation::MissingSetting *>(&error))
        return missing->message();
    return QString::fromUtf8(error.what());
}

} // namespace

QString applicationTitle()
{
    return QStringLiteral("ORDEM DE PRODUÇÃO");
}

Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon, Buttons buttons)
{
    if (g_seam) {
        // Recorded before answering, so even an unanswered box appears in shown.
        g_seam->shown.append(Message{text, caption, icon, buttons});
        if (g_seam->answers.isEmpty())
            return unansweredDefault(buttons);
        return g_seam->answers.takeFirst();
    }
    QMessageBox box(toQt(icon), caption, displayText(text), toQt(buttons), parent);
    // Messages quote stored values (a department, a note): shown as written.
    box.setTextFormat(Qt::PlainText);
    // Enter answers the focused button; Esc the negative one, as on the suite's other screens.
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo)
        box.setEscapeButton(QMessageBox::No);
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    return fromQt(box.exec());
}

bool inputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value)
{
    return inputQuery(parent, caption, prompt, value, QString());
}

bool inputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value,
                const QString &detail)
{
    if (g_seam) {
        // The prompt and detail are recorded before onInput runs, so the hook can inspect them; an
        // empty queue or a nullopt cancels and leaves value unchanged.
        g_seam->prompts.append(prompt);
        g_seam->details.append(detail);
        if (g_seam->onInput)
            g_seam->onInput();
        if (g_seam->inputs.isEmpty())
            return false;
        const std::optional<QString> typed = g_seam->inputs.takeFirst();
        if (!typed)
            return false;
        value = *typed;
        return true;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(displayText(prompt));
    if (auto *label = dialog.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(value);
    if (!detail.isEmpty()) {
        // The dialog makes its layout when it is first measured.
        dialog.sizeHint();
        // If the layout is not a box layout, the detail line is not shown; index 0 puts it above
        // the prompt.
        if (auto *layout = qobject_cast<QBoxLayout *>(dialog.layout())) {
            auto *line = new QLabel(displayText(detail), &dialog);
            line->setObjectName(QStringLiteral("detalhe"));
            line->setTextFormat(Qt::PlainText);
            QFont large = line->font();
            large.setPixelSize(27);
            large.setBold(true);
            line->setFont(large);
            layout->insertWidget(0, line);
        }
    }
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath, const QString &filter)
{
    if (g_seam) {
        g_seam->saveCaptions.append(caption);
        return g_seam->savePaths.isEmpty() ? QString() : g_seam->savePaths.takeFirst();
    }
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

int showModal(QDialog *dialog)
{
    // With a seam but no onModal, the dialog still runs its real modal loop.
    if (g_seam && g_seam->onModal)
        return g_seam->onModal(dialog);
    return dialog->exec();
}

void reportError(QWidget *parent, const std::exception &error)
{
    const auto *dbError = dynamic_cast<const db::Error *>(&error);
    // A value the program refused before sending it is the user's to mend:
    // shown as the screens show their other refusals.
    if (dbError && dbError->number() == db::ErrorCode::InvalidValue) {
        // Logged under AVISO with text(), not userMessage(), and without the statement, then shown
        // as a warning rather than an error.
        workstation::SupportLog::write(QStringLiteral("AVISO"), dbError->text());
        message(parent, dbError->text(), AttentionCaption, Icon::Warning);
        return;
    }
    // Every other exception: the text from errorText is logged under ERRO, with the statement on
    // the next line when a database error carries one, and shown with the program's title.
    const QString text = errorText(error);
    // Support also reads the statement that met the error.
    workstation::SupportLog::write(QStringLiteral("ERRO"), dbError && !dbError->statement().isEmpty()
                                                              ? text + QLatin1Char('\n') + dbError->statement()
                                                              : text);
    message(parent, text, applicationTitle(), Icon::Error);
}

void reportError(QWidget *parent, const QString &text)
{
    workstation::SupportLog::write(QStringLiteral("ERRO"), text);
    message(parent, text, applicationTitle(), Icon::Error);
}

TestSeam::TestSeam()
{
    // Installing a seam replaces any seam already installed.
    g_seam = this;
}

TestSeam::~TestSeam()
{
    // g_seam is cleared only when this seam is still the installed one, so destroying an older
    // seam after a newer one was installed leaves the newer in place.
    if (g_seam == this)
        g_seam = nullptr;
}

QStringList TestSeam::texts() const
{
    QStringList result;
    for (const Message &shownMessage : shown)
        result.append(shownMessage.text);
    return result;
}

TestSeam *TestSeam::active()
{
    return g_seam;
}

} // namespace dialogs
