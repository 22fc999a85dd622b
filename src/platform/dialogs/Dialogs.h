#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QDialog;

// Every message box, input query and modal showing of the program goes
// through here, so that one test seam can answer and record them.
namespace dialogs {

enum class Icon { None, Information, Warning, Error, Question };
// YesNoDefaultNo: Enter alone (a scanner's, a hurried hand's) answers No.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

struct Message
{
    QString text;    // as the program wrote it (carriage returns included)
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

// The program's title, the caption of the default error report.
QString applicationTitle();

// The caption of the warnings a user can act on (a refused value, a missing
// choice, a file not written).
inline const QString AttentionCaption = QStringLiteral("Atenção");

// A message box; a carriage return in the text starts a new line.
Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon,
               Buttons buttons = Buttons::Ok);

// A one-line input dialog; false when cancelled, value keeps what was typed.
bool inputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value);
// The same with a line above the prompt, in large letters, that shows what
// the question is about (the value being confirmed).
bool inputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString &value,
                const QString &detail);

// Asks where to save a file (the system's save dialog); empty when cancelled.
QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath, const QString &filter);

// Shows a dialog modally and returns its result.
int showModal(QDialog *dialog);

// The default error report for an error no handler caught (a value refused
// before sending shows as a warning with the caption "Atenção").
void reportError(QWidget *parent, const std::exception &error);
void reportError(QWidget *parent, const QString &text);

// Runs one handler; an error that escapes it ends the handler and is shown
// by the default error report. Every entry point from the toolkit into a
// screen's handlers goes through this.
template<typename Handler>
void guard(QWidget *parent, Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const std::exception &error) {
        reportError(parent, error);
    } catch (...) {
        reportError(parent, QStringLiteral("Erro desconhecido"));
    }
}

// Connects a signal to a handler of the screen through guard, so that an
// error the handler lets escape is shown instead of ending the program. The
// handler is a member function of the screen; it takes the signal's first
// arguments (as many as it declares, none included). The connection ends
// with the screen.
template<typename Sender, typename Signal, typename Screen, typename Owner, typename... Args>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Screen *screen,
                                       void (Owner::*handler)(Args...))
{
    static_assert(std::is_base_of_v<Owner, Screen> && std::is_base_of_v<QWidget, Screen>,
                  "the handler belongs to the screen, a widget");
    return QObject::connect(sender, signal, screen, [screen, handler](Args... args) {
        guard(screen, [&] { (screen->*handler)(std::forward<Args>(args)...); });
    });
}

// Installed by a test for its lifetime: answers each dialog from its queues
// and records what was shown, without opening any window.
class TestSeam
{
public:
    TestSeam();
    ~TestSeam();
    TestSeam(const TestSeam &) = delete;
    TestSeam &operator=(const TestSeam &) = delete;

    // Every message shown, default error reports included (icon Error,
    // caption applicationTitle()).
    QList<Message> shown;
    // Answers given to message boxes in order; when empty, Ok for an OK box
    // and the negative answer (No, Cancel) for the others.
    QList<Answer> answers;
    // Texts typed into input queries in order; nullopt = cancelled.
    // When empty the query is cancelled.
    QList<std::optional<QString>> inputs;
    QList<QString> prompts;
    // The line shown above each prompt (empty without one).
    QList<QString> details;
    // Runs while an input query is open, before its answer is taken (a timer
    // that expires meanwhile, a window that opens over it).
    std::function<void()> onInput;
    // Paths chosen in save dialogs in order; when empty the dialog is cancelled.
    QList<QString> savePaths;
    // The captions of the save dialogs asked.
    QList<QString> saveCaptions;
    // Runs instead of a modal loop when set; its result is the dialog's.
    std::function<int(QDialog *)> onModal;

    // The texts shown, in order (handy in assertions).
    QStringList texts() const;

    static TestSeam *active();
};

} // namespace dialogs
